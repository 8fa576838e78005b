// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/browser/breadcrumbbar.h"

#include "platform/systemfiles.h"
#include "state/appstate.h"
#include "ui/browser/breadcrumbbutton.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

BreadcrumbBar::BreadcrumbBar(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    m_layout->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAccessibleName(tr("Path"));
    rebuild();
}

BreadcrumbBar::~BreadcrumbBar() = default;

void BreadcrumbBar::rebuild()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden now: the crumb may be handling the very click that rebuilt the bar,
            // so its deletion waits, and until then it would still be drawn under the
            // new crumbs.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_buttons.clear();

    const std::optional<FolderSource> source = m_state.selectedSource();
    const QList<FontNode>& path = m_state.navigationPath();
    // The bar keeps its height while empty, so the columns do not jump when a source is
    // selected.
    setMinimumHeight(BreadcrumbButton(QStringLiteral("X"), Icons::Symbol::folder, false).sizeHint().height()
                     + 2 * verticalPadding);
    if (source) {
        auto* crumb = new BreadcrumbButton(source->name, Icons::Symbol::archiveBox, path.isEmpty(), this);
        connect(crumb, &QAbstractButton::clicked, this, &BreadcrumbBar::showSource);
        m_layout->addWidget(crumb);
        m_buttons << crumb;
        const QPixmap chevron = Icons::pixmap(Icons::Symbol::chevronRight, chevronSize, Colors::tertiaryText(palette()),
                                              devicePixelRatioF());
        for (int i = 0; i < path.size(); ++i) {
            auto* separator = new QLabel(this);
            separator->setPixmap(chevron);
            separator->setAccessibleName(QString());
            m_layout->addWidget(separator);
            const FontNode& entry = path.at(i);
            auto* button = new BreadcrumbButton(SystemFiles::displayPath(entry.nameView()),
                                                entry.isDirectory() ? Icons::Symbol::folder : Icons::Symbol::document,
                                                i == path.size() - 1, this);
            connect(button, &QAbstractButton::clicked, this, [this, i] { showEntry(i); });
            m_layout->addWidget(button);
            m_buttons << button;
        }
    }
    m_layout->addStretch(1);
}

void BreadcrumbBar::showSource()
{
    m_state.setNavigationPath({});
    m_state.setActiveColumnIndex(0);
    m_state.setCachedColumns(m_state.buildColumns());
}

void BreadcrumbBar::showEntry(int index)
{
    // Read the path at the click: the crumb may have been built for an older one.
    const QList<FontNode> path = m_state.navigationPath();
    if (index < 0 || index >= path.size())
        return;
    m_state.setNavigationPath(path.mid(0, index + 1));
    m_state.setActiveColumnIndex(index + 1);
    m_state.setCachedColumns(m_state.buildColumns());
}

void BreadcrumbBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Colors::withOpacity(Colors::controlBackground(palette()), 0.5));
}

void BreadcrumbBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The chevrons are pixmaps tinted for the palette they were made in.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}
