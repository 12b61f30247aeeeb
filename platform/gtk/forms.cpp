// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "float_env.h"
#include "keys.h"
#include "stdctrls.h"
#include "widgetset.h"

TApplication Application;
bool RequireDerivedFormResource = false;

namespace {

// The icon "MAINICON", run-length coded, as Initialize found it.
std::span<const std::uint32_t> application_icon;

// Writes the icon's images into the window's _NET_WM_ICON, its runs spelt out a piece at a time:
// Xlib takes each 32-bit item as a long, and the largest image alone would take half a megabyte
// so.
void ShowIcon(GtkWidget* window, gpointer) noexcept {
  if (application_icon.empty()) return;
  GdkWindow* target = gtk_widget_get_window(window);
  const GdkAtom property = gdk_atom_intern_static_string("_NET_WM_ICON");
  const GdkAtom cardinal = gdk_atom_intern_static_string("CARDINAL");
  std::array<long, 4096> piece;
  std::size_t filled = 0;
  GdkPropMode mode = GDK_PROP_MODE_REPLACE;
  const auto put = [&](std::uint32_t item, std::size_t count) {
    while (count > 0) {
      const std::size_t n = std::min(count, piece.size() - filled);
      std::fill_n(piece.begin() + static_cast<std::ptrdiff_t>(filled), n, long{item});
      filled += n;
      count -= n;
      if (filled == piece.size()) {
        gdk_property_change(target, property, cardinal, 32, mode,
                            reinterpret_cast<const guchar*>(piece.data()),
                            static_cast<gint>(filled));
        mode = GDK_PROP_MODE_APPEND;
        filled = 0;
      }
    }
  };
  std::size_t i = 0;
  while (i + 2 <= application_icon.size()) {
    const std::uint32_t width = application_icon[i];
    const std::uint32_t height = application_icon[i + 1];
    put(width, 1);
    put(height, 1);
    i += 2;
    for (std::size_t left = std::size_t{width} * height;
         left > 0 && i + 2 <= application_icon.size(); i += 2) {
      const std::size_t count = std::min<std::size_t>(application_icon[i], left);
      put(application_icon[i + 1], count);
      left -= count;
    }
  }
  if (filled > 0) {
    gdk_property_change(target, property, cardinal, 32, mode,
                        reinterpret_cast<const guchar*>(piece.data()), static_cast<gint>(filled));
  }
}

}  // namespace

// How a screen reader hears an announcement. ATK 2.46 has no announcement signal of its own;
// Orca speaks an object's description as part of the object when it gets the focus, and the
// new description of the focused object when that changes. So an announcement made while the
// focus moves is added to the description of the control that takes the focus, and one made
// where the focus stays becomes the focused control's description once the event is done. A
// control gets its own description (its tooltip) back once the focus has left it, when a
// screen reader no longer speaks a change of it.
struct FormAnnouncer {
  explicit FormAnnouncer(TForm& owner) : form(owner) {}
  FormAnnouncer(const FormAnnouncer&) = delete;
  FormAnnouncer& operator=(const FormAnnouncer&) = delete;
  ~FormAnnouncer() {
    if (idle != 0) g_source_remove(idle);
  }

  static FormAnnouncer* Of(WidgetPeer& peer) {
    return static_cast<TForm&>(peer.owner()).announcer_.get();
  }

  // Called only while an accessibility implementation is loaded.
  void Add(std::string_view text) {
    if (!pending.empty()) pending += ". ";
    pending += text;
    if (idle == 0) idle = g_idle_add(&SayWhereTheFocusIs, this);
  }

  // The focus is moving to `target`: what was announced meanwhile goes with it.
  void GoWithFocus(GtkWidget* target) {
    if (pending.empty()) return;
    g_source_remove(idle);
    idle = 0;
    gchar* own = gtk_widget_get_tooltip_text(target);
    Hold(target, own != nullptr ? std::string(own) + ". " + pending : pending);
    g_free(own);
    pending.clear();
  }

  static gboolean SayWhereTheFocusIs(gpointer data) noexcept {
    auto& self = *static_cast<FormAnnouncer*>(data);
    self.idle = 0;
    if (self.pending.empty()) return FALSE;
    if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(self.form.Peer().outer()))) {
      self.Hold(focus, self.pending);
    }
    self.pending.clear();
    return FALSE;
  }

  // Orca speaks the new description at once when `widget` has the focus, else with the
  // control when it gets the focus.
  void Hold(GtkWidget* widget, const std::string& text) {
    SetDescription(widget, text.c_str());
    if (std::ranges::find(holders, widget) == holders.end()) holders.push_back(widget);
  }

  // The window loses the keyboard, to a dialog say, while the focus still is in it: when the
  // focus comes back, an announcement is not heard again. An empty description is not spoken.
  void Silence() {
    for (GtkWidget* widget : holders) SetDescription(widget, "");
  }

  // The focus has moved to `focus`: the controls it left get their own descriptions back.
  void Release(GtkWidget* focus) {
    // Tab past the last control first leaves the window without a focus, for a moment.
    if (focus == nullptr) return;
    std::erase_if(holders, [focus](GtkWidget* widget) {
      if (widget == focus) return false;
      // Its own description set again, rather than none: asked for a description it does not
      // have, gail returns a copy of the tooltip that nobody frees.
      gchar* own = gtk_widget_get_tooltip_text(widget);
      SetDescription(widget, own);
      g_free(own);
      return true;
    });
  }

  static void SetDescription(GtkWidget* widget, const char* text) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    // Straight to the object: atk_object_set_description reports no change of a first
    // description.
    ATK_OBJECT_GET_CLASS(accessible)->set_description(accessible, text);
    g_object_notify(G_OBJECT(accessible), "accessible-description");
  }

  TForm& form;
  std::vector<GtkWidget*> holders;  // widgets whose description carries an announcement
  std::string pending;              // announced during the event being handled
  guint idle = 0;
};

namespace {

// The focus is about to move inside the window. Leaving an edit box by Tab or by a click ends
// its editing before the new control reacts. Deactivating the whole window emits nothing here,
// so another window taking the focus ends no editing.
void FormSetFocus(WidgetPeer& peer, GtkWidget* focus) {
  GtkWidget* old = gtk_window_get_focus(GTK_WINDOW(peer.outer()));
  if (old == nullptr || old == focus) return;
  // Only a person moves the focus; Tab past the last control first clears it (focus null).
  const GdkEventType cause = CurrentEventType();
  if (cause != GDK_KEY_PRESS && cause != GDK_BUTTON_PRESS) return;
  if (auto* edit = dynamic_cast<TEdit*>(ControlOf(old))) edit->EditingDone();
}

// The focus is about to move to `focus`: what was announced meanwhile, by the editing done
// this ended too, goes with it.
void FormAnnounceWithFocus(WidgetPeer& peer, GtkWidget* focus) {
  FormAnnouncer* announcer = FormAnnouncer::Of(peer);
  if (announcer != nullptr && focus != nullptr) announcer->GoWithFocus(focus);
}

// The focus has moved inside the window.
void FormFocusMoved(WidgetPeer& peer, GtkWidget* focus) {
  if (FormAnnouncer* announcer = FormAnnouncer::Of(peer)) announcer->Release(focus);
}

// The label of the form whose area holds the point, or null. Labels have no window of their
// own: their allocations are in the coordinates of the form's window, inside group boxes too.
TLabel* LabelAt(GtkWidget* widget, int x, int y) {
  if (auto* label = dynamic_cast<TLabel*>(ControlOf(widget))) {
    if (!gtk_widget_get_mapped(widget)) return nullptr;
    GtkAllocation area{};
    gtk_widget_get_allocation(widget, &area);
    const bool inside =
        x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
    return inside ? label : nullptr;
  }
  if (!GTK_IS_CONTAINER(widget) || gtk_widget_get_has_window(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  TLabel* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next) {
    found = LabelAt(GTK_WIDGET(child->data), x, y);
  }
  g_list_free(children);
  return found;
}

// A mouse press on the form's own window, where no control with a window of its own took it.
// On a label, which cannot take the focus, it ends the editing of the focused box, which keeps
// the focus.
gboolean FormButtonPress(WidgetPeer& peer, GdkEventButton* event) {
  if (event->type != GDK_BUTTON_PRESS || event->window != gtk_widget_get_window(peer.outer())) {
    return FALSE;
  }
  const int x = static_cast<int>(event->x);
  const int y = static_cast<int>(event->y);
  if (LabelAt(gtk_bin_get_child(GTK_BIN(peer.outer())), x, y) == nullptr) return FALSE;
  if (auto* edit =
          dynamic_cast<TEdit*>(ControlOf(gtk_window_get_focus(GTK_WINDOW(peer.outer()))))) {
    edit->EditingDone();
  }
  return FALSE;
}

void FormShown(WidgetPeer& peer) {
  auto& form = static_cast<TForm&>(peer.owner());
  if (form.OnShow) form.OnShow(&form);
}

gboolean FormDelete(WidgetPeer& peer, GdkEvent*) {
  if (Application.MainForm() == &peer.owner()) Application.Terminate();
  return TRUE;
}

gboolean FormFocusOut(WidgetPeer& peer, GdkEventFocus*) {
  ForgetHeldKeys();
  if (FormAnnouncer* announcer = FormAnnouncer::Of(peer)) announcer->Silence();
  return FALSE;
}

void FormRealized(WidgetPeer& peer) {
  auto* window = GTK_WINDOW(peer.outer());
  if (gtk_window_get_resizable(window)) return;
  // A dialog frame: border, title, window menu and minimise; it can be moved, minimised and
  // closed, but neither resized nor maximised.
  GdkWindow* frame = gtk_widget_get_window(peer.outer());
  gdk_window_set_decorations(frame, GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_TITLE |
                                                    GDK_DECOR_MENU | GDK_DECOR_MINIMIZE));
  gdk_window_set_functions(frame,
                           GdkWMFunction(GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE));
}

std::unique_ptr<WidgetPeer> MakeFormPeer() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* client = gtk_fixed_new();
  gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK);
  gtk_container_add(GTK_CONTAINER(window), client);
  gtk_widget_show(client);
  UseApplicationIcon(window);
  auto peer = std::make_unique<WidgetPeer>(window, window, client);
  Signal<FormSetFocus>::Connect(window, "set-focus", *peer);
  Signal<FormAnnounceWithFocus>::Connect(window, "set-focus", *peer);
  Signal<FormFocusMoved>::Connect(window, "set-focus", *peer, true);
  Signal<FormShown>::Connect(window, "show", *peer);
  Signal<FormButtonPress>::Connect(window, "button-press-event", *peer);
  Signal<FormDelete>::Connect(window, "delete-event", *peer);
  Signal<FormFocusOut>::Connect(window, "focus-out-event", *peer);
  Signal<FormRealized>::Connect(window, "realize", *peer, true);
  return peer;
}

void WriteOut(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

[[noreturn]] void AnotherException() {
  WriteOut("there was another exception during showing the first exception");
  std::fflush(stdout);
  std::_Exit(0);
}

void WriteStackTrace() {
  void* frames[64];
  const int count = backtrace(frames, 64);
  WriteOut("Stack trace:");
  std::fflush(stdout);
  backtrace_symbols_fd(frames, count, STDOUT_FILENO);
}

// The work area of the monitor that holds the point: what the window manager leaves for windows
// beside its panels, or the whole monitor when it does not say.
GdkRectangle WorkArea(int x, int y) {
  GdkScreen* screen = gdk_screen_get_default();
  GdkRectangle area{};
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, x, y), &area);
  GdkAtom type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  if (gdk_property_get(
          gdk_screen_get_root_window(screen), gdk_atom_intern_static_string("_NET_WORKAREA"),
          gdk_atom_intern_static_string("CARDINAL"), 0, 4, FALSE, &type, &format, &length, &data)) {
    // Format 32 comes as longs: x, y, width and height of the first desktop's work area.
    if (format == 32 && length >= static_cast<gint>(4 * sizeof(long))) {
      const long* values = reinterpret_cast<const long*>(data);
      const GdkRectangle work{static_cast<int>(values[0]), static_cast<int>(values[1]),
                              static_cast<int>(values[2]), static_cast<int>(values[3])};
      gdk_rectangle_intersect(&area, &work, &area);
    }
    g_free(data);
  }
  return area;
}

std::string ClassName(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void UseApplicationIcon(GtkWidget* window) {
  g_signal_connect_after(window, "realize", G_CALLBACK(&ShowIcon), nullptr);
}

TForm::TForm() : TWinControl(MakeFormPeer()) {
  if (AccessibilityActive()) announcer_ = std::make_unique<FormAnnouncer>(*this);
}

TForm::~TForm() {
  const CodeChange change;
  while (!components_.empty()) components_.pop_back();
}

void TForm::SetCaption(std::string_view caption) {
  gtk_window_set_title(GTK_WINDOW(Peer().outer()), std::string(caption).c_str());
}

void TForm::SetClientSize(int width, int height) {
  client_width_ = width;
  client_height_ = height;
  gtk_widget_set_size_request(Peer().container(), Scaled(width), Scaled(height));
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  gtk_window_set_resizable(GTK_WINDOW(Peer().outer()), style == bsDialog ? FALSE : TRUE);
}

void TForm::Announce(std::string_view text) {
  if (announcer_ && !text.empty()) announcer_->Add(text);
}

void TForm::FitToDesktop() {
  // A theme's engine may draw an edit box's background from an image and never use its colour.
  // A style of our own for each coloured box, bound to it by its name at the highest priority,
  // gives it the colour and GTK's own drawing, which paints it; the theme's sizes stay. One
  // parse for all of them: each parse sets up a scanner of its own.
  std::string styles;
  std::vector<GtkWidget*> coloured;
  for (const auto& component : components_) {
    GtkWidget* widget = component->Peer().core();
    if (!GTK_IS_ENTRY(widget) || component->color_ == clDefault) continue;
    const TColor color = component->color_;
    char rgb[7];
    std::snprintf(rgb, sizeof rgb, "%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                  (color >> 16) & 0xFF);
    const std::string style = std::string("tarvel-base-") + rgb;
    styles += "style \"" + style + "\" { base[NORMAL] = \"#" + rgb + "\" engine \"\" {} }\n";
    styles += std::string("widget \"*.") + gtk_widget_get_name(widget) + "\" style : highest \"" +
              style + "\"\n";
    coloured.push_back(widget);
  }
  if (!coloured.empty()) {
    gtk_rc_parse_string(styles.c_str());
    for (GtkWidget* widget : coloured) gtk_widget_reset_rc_styles(widget);
  }

  double scale = 1;
  for (const auto& component : components_) scale = std::max(scale, component->Overflow());
  if (scale > 1) {
    // As large as the texts need, but never past the work area of the screen.
    const GdkRectangle area = WorkArea(Left(), Top());
    scale = std::max(1.0, std::min({scale, static_cast<double>(area.width) / client_width_,
                                    static_cast<double>(area.height) / client_height_}));
    ApplyScale(scale);
    for (const auto& component : components_) component->ApplyScale(scale);
  }
  GtkWidget* window = Peer().outer();
  gtk_widget_ensure_style(window);
  // Labels have no window of their own: they are drawn on the form's background.
  const TColor surface = ToColor(gtk_widget_get_style(window)->bg[GTK_STATE_NORMAL]);
  for (const auto& component : components_) component->MakeLegible(surface);
}

void TForm::ApplyScale(double scale) {
  scale_ = scale;
  gtk_widget_set_size_request(Peer().outer(), Scaled(client_width_), Scaled(client_height_));
  SetClientSize(client_width_, client_height_);
}

void TForm::Show() {
  BuildFocusChains();
  FitToDesktop();
  GtkWidget* window = Peer().outer();
  int left = Left();
  int top = Top();
  if (scale_ != 1) {
    // A grown window that would run past the work area from the requested position is moved
    // back into it.
    const GdkRectangle area = WorkArea(left, top);
    left = std::max(area.x, std::min(left, area.x + area.width - Scaled(client_width_)));
    top = std::max(area.y, std::min(top, area.y + area.height - Scaled(client_height_)));
  }
  gtk_window_move(GTK_WINDOW(window), left, top);
  gtk_widget_show(window);
  if (gtk_window_get_focus(GTK_WINDOW(window)) == nullptr) {
    gtk_widget_child_focus(window, GTK_DIR_TAB_FORWARD);
  }
}

TApplication::~TApplication() {
  const CodeChange change;
  while (!forms_.empty()) forms_.pop_back();
}

void TApplication::Initialize() {
  gtk_init(nullptr, nullptr);
  g_set_prgname(Title().c_str());
  SetFloatEnvironment();
  WatchHeldKeys();

  const TResource* icon = nullptr;
  for (const TResource& resource : ProgramResources) {
    if (resource.name == "MAINICON") icon = &resource;
  }
  if (icon == nullptr) throw EResNotFound("Resource MAINICON not found");
  // The pixels are linked in decoded: no image loader runs at start-up.
  application_icon = icon->data;
}

void TApplication::AddForm(std::unique_ptr<TForm> form, const std::type_info& type) {
  if (RequireDerivedFormResource && type != typeid(TForm) && !form->layout_loaded_) {
    throw EResNotFound("Form resource " + ClassName(type) + " not found");
  }
  TForm& created = *form;
  forms_.push_back(std::move(form));
  if (main_form_ == nullptr) main_form_ = &created;
  if (created.OnCreate) Guarded(&created, [&] { created.OnCreate(&created); });
}

void TApplication::Run() {
  if (main_form_ == nullptr) return;
  main_form_->Show();
  gtk_main();
}

void TApplication::Terminate() {
  if (gtk_main_level() > 0) gtk_main_quit();
}

void TApplication::HandleException(TObject*) noexcept {
  if (showing_exception_) AnotherException();
  showing_exception_ = true;
  try {
    const std::exception_ptr current = std::current_exception();
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      WriteOut(std::string("TApplication.HandleException ") + error.what());
      WriteStackTrace();
      ShowException(error);
    } catch (...) {
      const Exception unknown("Unknown error");
      WriteOut("TApplication.HandleException " + unknown.Message());
      WriteStackTrace();
      ShowException(unknown);
    }
  } catch (...) {
    AnotherException();
  }
  showing_exception_ = false;
}

void TApplication::ShowException(const std::exception& error) {
  std::string message = error.what();
  if (!message.empty() && message.back() != '.') message += '.';
  const std::string text = message +
                           "\n\nPress OK to ignore and risk data corruption."
                           "\nPress Cancel to kill the program.";
  if (RunMessageDialog(GTK_MESSAGE_ERROR, Title(), text, true) != GTK_RESPONSE_OK) {
    // Cancel, Escape or closing the dialog: end at once, running nothing more.
    std::fflush(stdout);
    std::_Exit(0);
  }
}

std::string TApplication::Title() const {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0) return {};
  std::string_view name(path, static_cast<std::size_t>(length));
  name.remove_prefix(name.rfind('/') + 1);
  // The extension goes; a name that only starts with a dot has none.
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
    name.remove_suffix(name.size() - dot);
  }
  return std::string(name);
}
