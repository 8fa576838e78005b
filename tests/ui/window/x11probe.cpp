// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11probe.h"

#include <QProcess>
#include <QRegularExpression>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>

namespace {

// A loaded machine can take long to start a small tool.
constexpr int toolTimeoutMs = 60000;

// One text shared by the whole file. It is returned by reference so that run() and findWindow()
// can assign to it.
QString& lastProblemText()
{
    static QString text;
    return text;
}

// Returns what the tool printed, or nothing if it did not start or finish in time. Output of a
// tool that ended with an error is still returned; only the problem text tells the difference.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    const QString command = program + u' ' + arguments.join(u' ');
    // False both for a tool that never started and for one that ran too long, so the state is read
    // for the message before kill() changes it.
    if (!process.waitForFinished(toolTimeoutMs)) {
        lastProblemText() = QStringLiteral("%1: %2 (%3)").arg(command, process.errorString(),
                                                               process.state() == QProcess::NotRunning
                                                                   ? QStringLiteral("not running")
                                                                   : QStringLiteral("still running, killed"));
        process.kill();
        process.waitForFinished();
        return {};
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // Anything on stderr counts as a problem, even with exit code 0.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !errors.isEmpty()) {
        lastProblemText() = QStringLiteral("%1: exit %2%3, stderr: %4")
                                .arg(command, QString::number(process.exitCode()),
                                     process.exitStatus() == QProcess::NormalExit ? QString() : QStringLiteral(" (crashed)"),
                                     errors.isEmpty() ? QStringLiteral("(empty)") : errors);
    } else {
        // Cleared on success, so the text describes the latest run and not an older failure.
        lastProblemText().clear();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Connects to the display named by DISPLAY and disconnects when it goes out of scope. Check ok()
// before using root() or atom(), which need a working connection.
struct Connection
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ~Connection() { xcb_disconnect(connection); }
    bool ok() const { return connection && !xcb_connection_has_error(connection); }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root; }
    xcb_atom_t atom(const char* name) const
    {
        // The 0 asks the server to create the atom if it does not exist yet.
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
};

// Windows made by createCover() live on the connection that made them.
Connection& coverConnection()
{
    // The X server destroys a client's windows when its connection closes, so this one has to
    // outlive createCover(). It is opened at first use.
    static Connection connection;
    return connection;
}

} // namespace

namespace X11Probe {

QString lastProblem()
{
    return lastProblemText();
}

std::uint32_t findWindow(const QString& name)
{
    // Lines look like:  0x1c00007 "Quillery": ("quillery" "Quillery")  1100x650+0+0  +0+0
    // A toolkit's hidden helper windows may carry the same name but no class.
    const QString tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    // In the line above, this captures 0x1c00007, which becomes 29360135. The opening quote after
    // the parenthesis is what demands a class. The name is escaped so that its characters match
    // literally.
    const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) \"%1\": \\(\"").arg(QRegularExpression::escape(name)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(tree);
    // Added only if run() reported nothing, so that a failure of the tool itself is not
    // overwritten.
    if (!match.hasMatch() && lastProblemText().isEmpty()) {
        const qsizetype count = tree.count(QRegularExpression(QStringLiteral("^\\s*0x"), QRegularExpression::MultilineOption));
        lastProblemText() = QStringLiteral("xwininfo listed %1 top-level windows, none named \"%2\" with a class")
                                .arg(QString::number(count), name);
    }
    return match.hasMatch() ? match.captured(1).toUInt(nullptr, 16) : 0;
}

QString mapState(std::uint32_t window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Map State: (\\w+)")).match(info);
    return match.captured(1);
}

QString property(std::uint32_t window, const QString& name)
{
    const QString text = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), name});
    const qsizetype equals = text.indexOf(QStringLiteral(" = "));
    // From WM_CLASS(STRING) = "quillery", "Quillery" this keeps the part after the equals sign,
    // quotes included. A property the window lacks is printed without " = " and gives an empty
    // string.
    return equals < 0 ? QString() : text.mid(equals + 3).trimmed();
}

QList<std::uint32_t> stackingOrder()
{
    Connection x;
    QList<std::uint32_t> order;
    if (!x.ok())
        return order;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(x.connection, xcb_query_tree(x.connection, x.root()), nullptr), &std::free);
    if (!tree)
        return order;
    // The server lists children from bottom to top, so a window with a higher index lies above one
    // with a lower index.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        order.append(children[i]);
    return order;
}

std::uint32_t createCover(int width, int height)
{
    Connection& x = coverConnection();
    if (!x.ok())
        return 0;
    const xcb_window_t window = xcb_generate_id(x.connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.connection)).data;
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(x.connection, XCB_COPY_FROM_PARENT, window, x.root(), 0, 0, uint16_t(width), uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(x.connection, window);
    // The reply itself is not needed. Asking for it sends the buffered requests and waits until
    // the server has handled them, as it handles one client's requests in order.
    std::free(xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));
    return window;
}

void destroyWindow(std::uint32_t window)
{
    Connection& x = coverConnection();
    if (!x.ok())
        return;
    xcb_destroy_window(x.connection, window);
    std::free(xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));
}

// Asks the window's application to close it, as a window manager's close button does. True means
// that the request was sent, not that the window has closed.
bool requestClose(std::uint32_t window)
{
    Connection x;
    if (!x.ok())
        return false;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x.atom("WM_PROTOCOLS");
    event.data.data32[0] = x.atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the event goes to the client that created the window.
    xcb_send_event(x.connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // Waits for the server before the local connection closes; otherwise the event could still be
    // in the buffer and be lost.
    std::free(xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));
    return true;
}

} // namespace X11Probe
