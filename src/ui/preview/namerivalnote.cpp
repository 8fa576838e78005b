// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/namerivalnote.h"

#include "state/appstate.h"
#include "ui/kit/colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/rolelabel.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>

namespace {

// Asks the application state which other file answers the name of the font at m_path, and shows or
// hides a one-line warning with the answer. Each ask() takes a new generation number and ends in
// show(), at once for an active font and otherwise through the coroutine. show() drops answers to
// older questions and stores m_rival, from which the visibility, tooltip and label text are made.
// updateText() fits the path to the label and runs again when the width or font changes.
constexpr int iconSize = 14;

// A free coroutine over a guarded pointer: the preview can close while the worker looks.
QCoro::Task<> askRival(QPointer<NameRivalNote> note, AppState* state, QString path, int generation,
                       void (NameRivalNote::*show)(const QString&, int))
{
    // The parameters are taken by value, so the coroutine keeps its own copies after ask() has
    // returned. The state is touched here, before the wait; afterwards only the note is used, once
    // its guard is checked.
    QCoro::Task<QString> asked = state->nameRival(path);
    const QString rival = co_await asked;
    if (!note)
        co_return;
    (note.data()->*show)(rival, generation);
}

} // namespace

NameRivalNote::NameRivalNote(AppState& state, QString path, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_path(std::move(path))
    , m_icon(new QLabel(this))
    , m_label(new RoleLabel(QString(), Typography::Style::caption, RoleLabel::Role::secondary, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_icon->setFixedSize(iconSize, iconSize);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
    // The label is elided to the room it gets; it must not ask for the whole path's width.
    m_label->setMinimumWidth(1);
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    updateIcon();
    // An explicit hide keeps the line from appearing along with its parent before show() has a
    // rival to name.
    setVisible(false);
    connect(&state, &AppState::activatedFontsChanged, this, &NameRivalNote::ask);
    connect(&state, &AppState::libraryHealthChanged, this, &NameRivalNote::ask);
    // For a font that is already active this emits checked() inside the constructor, before the
    // creator can have connected to it.
    ask();
}

NameRivalNote::~NameRivalNote() = default;

QString NameRivalNote::text() const
{
    return m_rival.isEmpty() ? QString() : tr("Another file with this name is active: %1").arg(m_rival);
}

void NameRivalNote::ask()
{
    // Counted up before the branch, so that activating the font also outdates a question still
    // running: if question 3 is out and the font becomes active, this makes 4 and answer 3 is
    // dropped.
    const int generation = ++m_generation;
    if (m_state.activatedFonts().contains(m_path)) {
        show(QString(), generation);
        return;
    }
    // show() is private, so its address is taken here, where it is accessible, and handed to the
    // free function.
    askRival(QPointer<NameRivalNote>(this), &m_state, m_path, generation, &NameRivalNote::show);
}

void NameRivalNote::show(const QString& rival, int generation)
{
    // An older question answered late says nothing about now.
    if (generation != m_generation)
        return;
    // Activation is checked again because it may have changed during the wait.
    m_rival = m_state.activatedFonts().contains(m_path) ? QString() : rival;
    setVisible(!m_rival.isEmpty());
    setToolTip(m_rival);
    setAccessibleName(text());
    updateText();
    Q_EMIT checked();
}

void NameRivalNote::updateText()
{
    if (m_rival.isEmpty()) {
        m_label->clear();
        return;
    }
    // The folder gives up its middle, the file's name stays whole while it fits: the
    // name tells which file, the folder's start where it lives.
    const QString full = text();
    if (m_label->width() <= 1) {
        m_label->setText(full);
        return;
    }
    const QFontMetrics metrics(m_label->font());
    // What the fixed words leave for the path: a label 400 wide with words taking 250 leaves 150.
    // It never goes below 0.
    const int room = qMax(0, m_label->width() - metrics.horizontalAdvance(tr("Another file with this name is active: %1").arg(QString())));
    const QFileInfo info(m_rival);
    const QString name = info.fileName();
    const QString folder = info.path() + QLatin1Char('/');
    const int folderRoom = room - metrics.horizontalAdvance(name);
    // The folder is shown only if at least "/…/" fits beside the name. With room 150 and a name of
    // 100, the folder is cut to 50; with a name of 149 it is dropped, and a name wider than the
    // room is itself cut in the middle.
    const QString shown = folderRoom >= metrics.horizontalAdvance(QStringLiteral("/\u2026/"))
        ? metrics.elidedText(folder, Qt::ElideMiddle, folderRoom) + name
        : metrics.elidedText(name, Qt::ElideMiddle, room);
    m_label->setText(tr("Another file with this name is active: %1").arg(shown));
}

void NameRivalNote::updateIcon()
{
    m_icon->setPixmap(Icons::icon(Icons::Symbol::warningTriangle, iconSize, Colors::orange()).pixmap(iconSize, iconSize));
}

void NameRivalNote::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateText();
}

void NameRivalNote::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateText();
}
