/*
 * Hands the start tokens of a launch to the window system so that the window may come to the
 * front. PrepareActivation acts on X11 only and writes the id and its time as window properties;
 * CompleteActivation runs after showing and sends the actual request. The X11 branch needs a
 * connection from Qt, the Wayland branch the platform name "wayland", and each a non-empty token
 * of its own. The X11 id passes through StartupTimestamp, StartupRemoveMessage and
 * StartupMessagePieces, while the Wayland token goes to the compositor unparsed.
 */
#include "app/start_tokens_qt.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/startup_notification.h"
#include "xdg-activation-v1-client-protocol.h"

namespace hopp {
namespace {

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The 0 for only_if_exists makes the server create a missing atom, so None here means that no
// reply came. The name is sent with its length and needs no terminating NUL.
xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Asks the server which root the window is under, since an X display can have several screens;
// None when no reply comes.
xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
  const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
      &std::free);
  return geometry ? geometry->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Qt keeps the user time on a window of its own when it has one (_NET_WM_USER_TIME_WINDOW).
xcb_window_t UserTimeWindow(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_get_property_cookie_t cookie = xcb_get_property(
      connection, 0, window, Atom(connection, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  // An absent property gives a reply of length zero; then the time belongs on the window itself.
  if (reply && xcb_get_property_value_length(reply.get()) == 4)
    return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
  return window;
}

// `data20` must point at 20 readable bytes, the payload of a client message in format 8; null
// leaves the payload zeroed, in format 32.
void SendToRoot(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                xcb_atom_t type, const char* data20, uint32_t mask) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.window = window;
  event.type = type;
  event.format = data20 != nullptr ? 8 : 32;
  if (data20 != nullptr) std::copy(data20, data20 + 20, event.data.data8);
  xcb_send_event(connection, 0, root, mask, reinterpret_cast<const char*>(&event));
}

void SetUserTime(xcb_connection_t* connection, xcb_window_t window, const std::string& id) {
  // An id without a readable time leaves the property as it is.
  if (const std::optional<uint32_t> time = StartupTimestamp(id)) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, UserTimeWindow(connection, window),
                        Atom(connection, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &*time);
  }
}

void ActivateX11(xcb_connection_t* connection, xcb_window_t window, const std::string& id) {
  SetUserTime(connection, window, id);  // Qt's show() wrote the time of its own last event
  const xcb_window_t root = RootOf(connection, window);
  if (root == XCB_WINDOW_NONE) return;
  xcb_client_message_event_t activate{};
  activate.response_type = XCB_CLIENT_MESSAGE;
  activate.window = window;
  activate.type = Atom(connection, "_NET_ACTIVE_WINDOW");
  activate.format = 32;
  activate.data.data32[0] = 1;  // from an application
  // An id ending in "_TIME12345" sends 12345; one without a time falls back to XCB_CURRENT_TIME,
  // which is 0.
  activate.data.data32[1] = StartupTimestamp(id).value_or(XCB_CURRENT_TIME);
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&activate));
  // The launcher's feedback (a busy cursor, a taskbar entry) ends with "remove".
  const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
  // Only the first piece has the BEGIN type; all pieces carry the same `window`, by which a
  // receiver joins them into one message.
  bool first = true;
  for (const auto& piece : StartupMessagePieces(StartupRemoveMessage(id))) {
    SendToRoot(connection, root, window, first ? begin : more, piece.data(),
               XCB_EVENT_MASK_PROPERTY_CHANGE);
    first = false;
  }
  // xcb buffers requests, so without the flush the messages could wait until something else writes
  // to the connection.
  xcb_flush(connection);
}

void PrepareX11(xcb_connection_t* connection, xcb_window_t window, const std::string& id) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                      Atom(connection, "_NET_STARTUP_ID"), Atom(connection, "UTF8_STRING"), 8,
                      static_cast<uint32_t>(id.size()), id.data());
  SetUserTime(connection, window, id);
  xcb_flush(connection);
}

// The compositor's xdg_activation_v1, bound on a queue of our own so that Qt's event handling
// never sees its events; null when the compositor offers none.
class WaylandActivation {
 public:
  // The registry is created through a wrapper of the display that has `queue_` set, because a new
  // proxy inherits the queue of the one it comes from; setting the queue on `display` itself would
  // affect objects that Qt creates later. The round trip then runs Global for the interfaces
  // announced, so `activation_` is settled when the constructor returns.
  explicit WaylandActivation(wl_display* display) : display_(display) {
    queue_ = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue_);
    registry_ = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(registry_, &kListener, this);
    wl_display_roundtrip_queue(display, queue_);
  }
  // The proxies must go before the queue they are attached to. The flush sends what is still
  // buffered, including an activate request made through Get().
  ~WaylandActivation() {
    if (activation_ != nullptr) xdg_activation_v1_destroy(activation_);
    wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_event_queue_destroy(queue_);
  }
  WaylandActivation(const WaylandActivation&) = delete;
  WaylandActivation& operator=(const WaylandActivation&) = delete;

  xdg_activation_v1* Get() const { return activation_; }

 private:
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t) {
    auto* self = static_cast<WaylandActivation*>(data);
    // The first match is kept, and the bound object inherits the registry's queue.
    if (self->activation_ == nullptr &&
        std::string_view(interface) == xdg_activation_v1_interface.name) {
      self->activation_ = static_cast<xdg_activation_v1*>(
          wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    }
  }
  static void GlobalRemoved(void*, wl_registry*, uint32_t) {}
  static constexpr wl_registry_listener kListener{&Global, &GlobalRemoved};

  wl_display* display_;
  wl_event_queue* queue_ = nullptr;
  wl_registry* registry_ = nullptr;
  xdg_activation_v1* activation_ = nullptr;
};

void ActivateWayland(QWindow& window, const std::string& token) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr) return;
  auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window));
  if (display == nullptr || surface == nullptr) return;
  // Blocks for the constructor's round trip; the destructor at the end of the scope flushes the
  // request below.
  const WaylandActivation activation(display);
  if (activation.Get() != nullptr)
    xdg_activation_v1_activate(activation.Get(), token.c_str(), surface);
}

}  // namespace

void PrepareActivation(QWindow& window, const StartTokens& tokens) {
  xcb_connection_t* connection = X11Connection();
  if (connection != nullptr && !tokens.startupId.empty())
    PrepareX11(connection, static_cast<xcb_window_t>(window.winId()), tokens.startupId);
}

void CompleteActivation(QWindow& window, const StartTokens& tokens) {
  xcb_connection_t* connection = X11Connection();
  if (connection != nullptr && !tokens.startupId.empty())
    ActivateX11(connection, static_cast<xcb_window_t>(window.winId()), tokens.startupId);
  if (QGuiApplication::platformName() == "wayland" && !tokens.activationToken.empty())
    ActivateWayland(window, tokens.activationToken);
}

}  // namespace hopp
