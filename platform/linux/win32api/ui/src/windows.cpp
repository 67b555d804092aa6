/*
 * Creates, destroys and shows windows: a top-level window of a registered class gets an FLTK frame
 * and a socket server that hands other processes' requests to its window procedure as WM_COPYDATA,
 * and the only child windows are buttons on a top-level frame. Each record is owned by the table
 * once passed to w32_addWindow and leaves it through w32_retireWindow. DestroyWindow sends
 * WM_DESTROY, retires the children, detaches the window from its parent and closes its socket.
 */
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <strings.h>

#include <win32/copydata_socket_path.h>
#include <windows.h>
#include <algorithm>
#include <cstdint>

#include "display.h"
#include "fltk_fd_watcher.h"
#include "fltk_widgets.h"
#include "window_records.h"

namespace {

HWND createButton(LPCSTR text, DWORD style, int x, int y, int width, int height, HWND parentHandle, HMENU id,
                  HINSTANCE instance) {
  // The parent must be a record with a frame, so a button cannot hold another button.
  TW32Window* parent = w32_localWindow(parentHandle);
  if (!parent || !parent->frame) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto button = std::make_unique<TW32Window>();
  button->className = "Button";
  button->title = text ? text : "";
  button->instance = instance;
  button->menu = id;
  button->parent = parent;
  button->button = w32_makeButton(*button, *parent, x, y, width, height, style);
  // Listed in the parent before ownership moves to the table, so destroying the parent retires it
  // too.
  parent->children.push_back(button.get());
  return w32_addWindow(std::move(button));
}

// Requests of other processes reach the window procedure as WM_COPYDATA
// over their whole record.
std::unique_ptr<TW32CopyDataServer> openServer(TW32Window& window) {
  std::string error;
  const std::string path = w32_copyDataSocketPath(window.className.c_str(), true, error);
  // The watcher is fetched only once a socket path exists; either failure leaves its reason in
  // error for the report.
  TW32FdWatcher* watcher = path.empty() ? nullptr : w32_fltkFdWatcher(error);
  std::unique_ptr<TW32CopyDataServer> server;
  if (watcher) {
    server = TW32CopyDataServer::open(
        path, *watcher,
        [&window](uint32_t dwData, std::vector<unsigned char>& data) {
          // An empty payload goes out as a null lpData with cbData 0; the procedure's result is
          // narrowed to 32 bits as the reply.
          COPYDATASTRUCT request{dwData, static_cast<DWORD>(data.size()), data.empty() ? nullptr : data.data()};
          return static_cast<int32_t>(window.proc(&window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&request)));
        },
        error);
  }
  if (!server) w32_reportFailure(window.className + ": " + error);
  return server;
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (style & WS_CHILD) {
    if (strcasecmp(className, "Button") == 0)
      return createButton(windowName, style, x, y, width, height, parent, menu, instance);
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);  // buttons are the only children there are
    return nullptr;
  }
  const TW32WindowClass* windowClass = w32_findClass(className);
  if (!windowClass) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // The display first: without one nothing is made, no socket either.
  std::string error;
  if (!w32_openDisplay(error)) {
    w32_reportFailure(std::string(className) + ": " + error);
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto owned = std::make_unique<TW32Window>();
  TW32Window& window = *owned;
  window.className = windowClass->name;
  window.title = windowName ? windowName : "";
  window.proc = windowClass->definition.lpfnWndProc;
  window.instance = instance;
  window.menu = menu;
  // The server comes before the frame: when it fails, only the unique_ptr is freed on return and
  // nothing else needs undoing.
  window.server = openServer(window);
  if (!window.server) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  window.frame = w32_makeFrame(window, x, y, width, height, windowClass->definition.hbrBackground);
  HWND handle = w32_addWindow(std::move(owned));

  // Fields in CREATESTRUCTA order: create parameters, instance, menu, parent, cy, cx, y, x, style,
  // name, class, extended style.
  CREATESTRUCTA creation{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
  // A WM_CREATE result of -1 destroys the new window, which sends WM_DESTROY, and creation fails
  // with a null handle.
  if (window.proc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (style & WS_VISIBLE) window.frame->show();
  return handle;
}

BOOL DestroyWindow(HWND handle) {
  TW32Window* window = w32_localWindow(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A second call while destroying, such as one from the WM_DESTROY handler, returns TRUE without
  // doing the work again.
  if (window->destroying) return TRUE;
  window->destroying = true;
  if (window->frame) window->frame->hide();
  if (window->proc) window->proc(handle, WM_DESTROY, 0, 0);
  // Children are retired directly, without WM_DESTROY of their own.
  for (TW32Window* child : window->children) {
    child->button = nullptr;  // goes with this frame
    child->parent = nullptr;
    w32_retireWindow(child);
  }
  window->children.clear();
  if (TW32Window* parent = window->parent) {
    // The button leaves its parent's frame and its parent's list, so the parent's later
    // destruction does not retire it twice.
    if (parent->frame && window->button) parent->frame->remove(window->button);
    parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), window),
                           parent->children.end());
  }
  // The socket is closed before the record is retired, so clients stop reaching it first.
  if (window->server) window->server->close();
  w32_retireWindow(window);
  return TRUE;
}

BOOL ShowWindow(HWND handle, int command) {
  TW32Window* window = w32_localWindow(handle);
  if (!window) return FALSE;
  // A top-level window is shown through its frame, a child through its button widget.
  Fl_Widget* widget = window->frame ? static_cast<Fl_Widget*>(window->frame) : window->button;
  const BOOL wasVisible = widget && widget->visible();
  if (!widget) return wasVisible;
  if (command == SW_HIDE) {
    widget->hide();
  } else {
    widget->show();
    // Minimize commands show the frame and then iconize it; every other command except SW_HIDE
    // only shows. The result is the visibility from before.
    if (window->frame && (command == SW_SHOWMINIMIZED || command == SW_MINIMIZE)) window->frame->iconize();
  }
  return wasVisible;
}

BOOL UpdateWindow(HWND handle) {
  if (!w32_localWindow(handle)) return FALSE;
  // Fl::flush draws all pending damage, not just this window's.
  Fl::flush();
  return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  // WM_CLOSE destroys the window; every message, WM_CLOSE included, returns 0.
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}
