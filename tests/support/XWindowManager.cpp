// A window manager on the test display and the frames it makes (see XWindowManager.h).
#include "tests/support/XWindowManager.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <signal.h>
#include <sys/prctl.h>

namespace TestSupport {

namespace {

// The same wait as the program tests': long, for a busy machine; it ends as soon as the state is there.
constexpr int kWaitMs = 60000;

// xcb allocates each reply with malloc and leaves it to the caller, so this deleter frees it with
// free; wrapping every reply in TReply releases it on each early return below.
struct TFree {
  void operator()(void* Reply) const { std::free(Reply); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree>;

// Interns Name with only_if_exists 0, so the server creates the atom when it is new; each call is
// one round trip, and a failed reply gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name) {
  const TReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, uint16_t(strlen(Name)), Name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first window a window property names; 0 when it has none.
xcb_window_t WindowProperty(xcb_connection_t* Connection, xcb_window_t Window, xcb_atom_t Property) {
  // Asks for one 32-bit item of type WINDOW; a property that is absent or of another type leaves
  // fewer bytes than a window id, and that gives 0.
  const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      Connection, xcb_get_property(Connection, 0, Window, Property, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!reply || xcb_get_property_value_length(reply.get()) < int(sizeof(xcb_window_t))) return 0;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// The 32-bit items of a window property (windows, atoms); empty when it has none.
QList<quint32> ListProperty(xcb_connection_t* Connection, xcb_window_t Window, const char* Name, xcb_atom_t Type) {
  // The length is in 32-bit units, so at most 4096 items are read; a reply of 8- or 16-bit data is
  // refused by the format check.
  const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      Connection, xcb_get_property(Connection, 0, Window, Atom(Connection, Name), Type, 0, 4096), nullptr));
  QList<quint32> items;
  if (!reply || reply->format != 32) return items;
  const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
  // The value length is in bytes, so dividing by 4 gives the number of items: 12 bytes give three
  // windows.
  for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) items << values[i];
  return items;
}

// XCB_ATOM_ANY accepts the property of whatever type; the server answers with type NONE only when
// the window has no such property.
bool HasProperty(xcb_connection_t* Connection, xcb_window_t Window, xcb_atom_t Property) {
  const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      Connection, xcb_get_property(Connection, 0, Window, Property, XCB_ATOM_ANY, 0, 16), nullptr));
  return reply && reply->type != XCB_ATOM_NONE;
}

// The root of the first screen the server lists, which is the one the tests use.
xcb_window_t RootWindow(xcb_connection_t* Connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
}

}  // namespace

// qApp is null before the application object exists, and nativeInterface gives null off X11, so
// both cases return null.
xcb_connection_t* ProgramConnection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

bool WindowManagerRunning(xcb_connection_t* Connection) {
  const xcb_atom_t check = Atom(Connection, "_NET_SUPPORTING_WM_CHECK");
  // A window manager that has ended can leave the root property naming a window that is gone; that
  // window then does not name itself, so the second read tells the two apart.
  const xcb_window_t named = WindowProperty(Connection, RootWindow(Connection), check);
  return named && WindowProperty(Connection, named, check) == named;
}

bool WindowManagerRunning() {
  // With a null name xcb_connect uses DISPLAY; it returns a connection object even on failure, so
  // it is disconnected in both cases.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool running = !xcb_connection_has_error(connection) && WindowManagerRunning(connection);
  xcb_disconnect(connection);
  return running;
}

TWindowManager::TWindowManager(xcb_connection_t* Connection) : FConnection(Connection) {
  // An already running window manager is left alone; FOpenbox is never started, so the destructor
  // finds it not running.
  if (WindowManagerRunning(FConnection)) return;
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (openbox.isEmpty()) {
    FError = QStringLiteral("no window manager on the display and openbox is not installed (scripts/install-deps)");
    FMissing = true;
    return;
  }
  FOpenbox.setStandardOutputFile(QProcess::nullDevice());
  FOpenbox.setStandardErrorFile(QProcess::nullDevice());
  // The modifier runs in the child before exec: the kernel sends SIGTERM to openbox when the test
  // process dies, even by a crash.
  FOpenbox.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });  // ends with the test process
  FOpenbox.start(openbox, {QStringLiteral("--sm-disable")});
  // The wait also ends early when openbox exits; the second check then tells a running manager
  // from an exit or a timeout.
  if (!QTest::qWaitFor([this] { return WindowManagerRunning(FConnection) || FOpenbox.state() == QProcess::NotRunning; },
                       kWaitMs) ||
      !WindowManagerRunning(FConnection))
    FError = QStringLiteral("openbox did not start on the display: ") + FOpenbox.errorString();
}

TWindowManager::~TWindowManager() {
  if (FOpenbox.state() == QProcess::NotRunning) return;
  // SIGTERM first; kill only if openbox has not ended within the wait, and the last wait collects
  // the killed process.
  FOpenbox.terminate();
  if (!FOpenbox.waitForFinished(kWaitMs)) FOpenbox.kill();
  FOpenbox.waitForFinished(kWaitMs);
}

bool TWindowManager::WaitUntilIdle() const {
  // A window of its own asks the window manager for its frame's extents; the answer comes after
  // everything sent before on this connection.
  const xcb_window_t root = RootWindow(FConnection);
  // The probe is never mapped, so it appears on no screen; it only carries the property the answer
  // sets.
  const xcb_window_t probe = xcb_generate_id(FConnection);
  xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t extents = Atom(FConnection, "_NET_FRAME_EXTENTS");
  xcb_client_message_event_t request = {};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = probe;
  request.type = Atom(FConnection, "_NET_REQUEST_FRAME_EXTENTS");
  // Messages to the root reach the window manager through these masks, as it selects substructure
  // redirect on the root.
  xcb_send_event(FConnection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(FConnection);
  // qWaitFor runs events between polls; the property appears once the manager has handled the
  // request, and with it everything queued before.
  const bool answered = QTest::qWaitFor([&] { return HasProperty(FConnection, probe, extents); }, kWaitMs);
  // Destroyed whether or not an answer came, so no probe is left on the display.
  xcb_destroy_window(FConnection, probe);
  xcb_flush(FConnection);
  return answered;
}

QList<xcb_window_t> StackingOrder(xcb_connection_t* Connection) {
  return ListProperty(Connection, RootWindow(Connection), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

bool KeptAbove(xcb_connection_t* Connection, xcb_window_t Window) {
  return ListProperty(Connection, Window, "_NET_WM_STATE", XCB_ATOM_ATOM)
      .contains(Atom(Connection, "_NET_WM_STATE_ABOVE"));
}

QRect WindowRect(xcb_connection_t* Connection, xcb_window_t Window) {
  // The geometry's x and y are relative to the parent, which for a managed window is its frame, so
  // the position is translated to the root instead.
  const TReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Window), nullptr));
  const TReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
      Connection, xcb_translate_coordinates(Connection, Window, RootWindow(Connection), 0, 0), nullptr));
  if (!geometry || !origin) return {};
  return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

QRect FrameRect(xcb_connection_t* Connection, xcb_window_t Window) {
  const xcb_window_t root = RootWindow(Connection);
  xcb_window_t frame = Window;
  // Walks up the parents until the next is the root: that last window is the frame around Window.
  for (;;) {
    const TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(Connection, xcb_query_tree(Connection, frame), nullptr));
    if (!tree) return {};
    if (tree->parent == root) break;
    frame = tree->parent;
  }
  if (frame == Window) return {};  // not reparented: no frame yet
  const TReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, frame), nullptr));
  if (!geometry) return {};
  // Geometry width and height exclude the border, drawn on both sides: 800 by 600 with a border of
  // 1 gives 802 by 602.
  const int border = geometry->border_width;
  return {geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border};
}

}  // namespace TestSupport
