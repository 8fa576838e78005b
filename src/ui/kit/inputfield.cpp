// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/inputfield.h"

#include "ui/kit/colors.h"
#include "ui/kit/typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int horizontalInset = 8;
constexpr int verticalInset = 6;
constexpr int spacing = 6;
constexpr qreal cornerRadius = 6;
constexpr qreal borderWidth = 0.5;
// The clear button's symbol.
constexpr qreal clearPixelSize = 14;
} // namespace

InputField::InputField(Icons::Symbol icon, const QString& placeholder, QWidget* parent)
    : QWidget(parent)
    , m_symbol(icon)
    , m_iconSlot(new QWidget(this))
    , m_edit(new QLineEdit(this))
    , m_clear(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalInset, verticalInset, horizontalInset, verticalInset);
    layout->setSpacing(spacing);
    // The slot only reserves the place; paintEvent() draws the symbol there at the
    // device pixel ratio of the moment, so it stays sharp on every screen.
    m_iconSlot->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_iconSlot);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_clear);

    m_edit->setFrame(false);
    // The box behind the edit is ours; the edit itself stays transparent.
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);

    m_clear->setAutoRaise(true);
    m_clear->setToolTip(tr("Clear"));
    m_clear->setAccessibleName(tr("Clear"));
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::ArrowCursor);
    m_clear->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        updateClearButton();
        Q_EMIT textChanged(text);
    });
    connect(m_edit, &QLineEdit::textEdited, this, &InputField::textEdited);
    connect(m_clear, &QToolButton::clicked, this, &InputField::clear);

    setTextPixelSize(m_textPixelSize);
    updateClearButton();
}

QString InputField::text() const
{
    return m_edit->text();
}

void InputField::setText(const QString& text)
{
    if (text == m_edit->text())
        return;
    m_edit->setText(text);
    // QLineEdit puts the cursor at the end and scrolls there; a field the user is not
    // in shows the start of a text too long for it, as people read it.
    if (!m_edit->hasFocus())
        m_edit->setCursorPosition(0);
}

QString InputField::placeholderText() const
{
    return m_edit->placeholderText();
}

void InputField::setPlaceholderText(const QString& text)
{
    m_edit->setPlaceholderText(text);
}

void InputField::setTextPixelSize(qreal pixelSize)
{
    m_textPixelSize = pixelSize;
    m_edit->setFont(Typography::ofSize(pixelSize));
    updateIcons();
}

void InputField::clear()
{
    if (m_edit->text().isEmpty())
        return;
    m_edit->clear();
    Q_EMIT textEdited(QString());
    Q_EMIT cleared();
}

void InputField::updateClearButton()
{
    // Disabled and drawn with no icon rather than hidden, so the layout keeps its slot
    // and the text does not jump when the first character is typed.
    const bool empty = m_edit->text().isEmpty();
    m_clear->setEnabled(!empty);
    updateIcons();
}

void InputField::updateIcons()
{
    // A symbol set beside text at a given size is about that size.
    const qreal leading = m_textPixelSize + 1;
    const qreal clear = clearPixelSize + 1;
    const QPalette& pal = palette();
    m_iconSlot->setFixedSize(qCeil(leading), qCeil(leading));
    update();
    const QColor clearColor = m_edit->text().isEmpty() ? QColor(Qt::transparent)
                                                       : Colors::tertiaryText(pal);
    m_clear->setIcon(Icons::icon(Icons::Symbol::clearCross, clear, clearColor));
    m_clear->setIconSize(QSize(qCeil(clear), qCeil(clear)));
    m_clear->setFixedSize(qCeil(clear), qCeil(clear));
}

void InputField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = borderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setPen(QPen(Colors::separator(palette()), borderWidth));
    painter.setBrush(Colors::controlBackground(palette()));
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    Icons::paint(&painter, m_iconSlot->geometry(), m_symbol, Colors::secondaryText(palette()));
}

void InputField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        updateIcons();
    QWidget::changeEvent(event);
}

bool InputField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
        clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
