// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fitting.h"
#include "graphics.h"
#include "widgetset.h"

namespace {

constexpr const char* kControlKey = "tarvel-control";

// Gives `description` the size of the desktop's default font times `factor`.
void SetDefaultFontSize(PangoFontDescription* description, double factor) {
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, nullptr);
  PangoFontDescription* desktop = pango_font_description_from_string(name != nullptr ? name : "");
  g_free(name);
  const gint size = pango_font_description_get_size(desktop);
  const int scaled = static_cast<int>(std::lround((size > 0 ? size : 10 * PANGO_SCALE) * factor));
  if (pango_font_description_get_size_is_absolute(desktop)) {
    pango_font_description_set_absolute_size(description, scaled);
  } else {
    pango_font_description_set_size(description, scaled);
  }
  pango_font_description_free(desktop);
}

// gail announces that a control took the focus at once, but counts the control as focused only
// from an idle callback after that. A screen reader that asks in between (a loaded machine is
// enough) is told of a focus on a control without the focused state: Orca 43 then passes over
// the focus, takes the control's selection for it and speaks the selected text without the
// control's name and role. The state set of our controls follows GTK's own focus instead.
using RefStateSet = AtkStateSet* (*)(AtkObject*);

struct StateSetOriginal {
  GType type;
  RefStateSet ref_state_set;
};

// Never destroyed: the application object, a global, destroys the window after the end of
// main, and the window's controls change their focus then.
std::vector<StateSetOriginal>& StateSetOriginals() {
  static auto* const originals = new std::vector<StateSetOriginal>;
  return *originals;
}

AtkStateSet* RefStateSetFollowingFocus(AtkObject* accessible) {
  // The class's own function, or that of the nearest class above it whose function was
  // replaced (a class set up after the replacement copied it from there).
  RefStateSet original = nullptr;
  for (GType type = G_OBJECT_TYPE(accessible); type != 0 && original == nullptr;
       type = g_type_parent(type)) {
    for (const StateSetOriginal& entry : StateSetOriginals()) {
      if (entry.type == type) original = entry.ref_state_set;
    }
  }
  AtkStateSet* states = original(accessible);
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  if (widget != nullptr && gtk_widget_has_focus(widget)) {
    atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  }
  return states;
}

void FollowFocusInStateSet(AtkObject* accessible) {
  if (!GTK_IS_ACCESSIBLE(accessible)) return;
  AtkObjectClass* object_class = ATK_OBJECT_GET_CLASS(accessible);
  if (object_class->ref_state_set == &RefStateSetFollowingFocus) return;
  StateSetOriginals().push_back({G_OBJECT_TYPE(accessible), object_class->ref_state_set});
  object_class->ref_state_set = &RefStateSetFollowingFocus;
}

}  // namespace

bool AccessibilityActive() {
  // Modules load with the toolkit, so the answer never changes after the first question.
  static const bool loaded = !ATK_IS_NO_OP_OBJECT_FACTORY(
      atk_registry_get_factory(atk_get_default_registry(), GTK_TYPE_ENTRY));
  return loaded;
}

WidgetPeer::WidgetPeer(GtkWidget* outer, GtkWidget* core, GtkWidget* container)
    : outer_(outer), core_(core), container_(container) {}

WidgetPeer::~WidgetPeer() {
  // The widgets go away with the control: nothing of ours may run while they are destroyed.
  g_signal_handlers_disconnect_matched(outer_.get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                       this);
  if (core_ != outer_.get()) {
    g_signal_handlers_disconnect_matched(core_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  }
}

void WidgetPeer::Attach(TControl& owner) {
  owner_ = &owner;
  g_object_set_data(G_OBJECT(outer_.get()), kControlKey, &owner);
  g_object_set_data(G_OBJECT(core_), kControlKey, &owner);
}

TControl* ControlOf(GtkWidget* widget) {
  if (widget == nullptr) return nullptr;
  return static_cast<TControl*>(g_object_get_data(G_OBJECT(widget), kControlKey));
}

GdkColor ToGdkColor(TColor color) {
  auto channel = [&](int shift) { return static_cast<guint16>(((color >> shift) & 0xFF) * 0x101); };
  return GdkColor{0, channel(0), channel(8), channel(16)};
}

TColor ToColor(const GdkColor& color) {
  return TColor{color.red} >> 8 | (TColor{color.green} >> 8) << 8 | (TColor{color.blue} >> 8) << 16;
}

GdkEventType CurrentEventType() {
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr) return GDK_NOTHING;
  const GdkEventType type = event->type;
  gdk_event_free(event);
  return type;
}

TControl::TControl(std::unique_ptr<WidgetPeer> peer) : peer_(std::move(peer)) {
  peer_->Attach(*this);
}

TControl::~TControl() = default;

void TControl::SetName(std::string_view name) {
  gtk_widget_set_name(peer_->core(), std::string(name).c_str());
}

void TControl::SetParent(TWinControl& parent) {
  parent_ = &parent;
  gtk_fixed_put(GTK_FIXED(parent.Peer().container()), peer_->outer(), PlacedLeft(), Scaled(top_));
  parent.InsertControl(*this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplySize();
}

void TControl::SetAutoSize(bool width, bool height) {
  auto_width_ = width;
  auto_height_ = height;
  ApplySize();
}

int TControl::Scaled(int designed) const { return ScaledCoordinate(designed, scale_); }

void TControl::ApplyScale(double scale) {
  scale_ = scale;
  ApplySize();
  if (font_.Height < 0) SetFont(font_);
}

void TControl::ApplySize() {
  gtk_widget_set_size_request(peer_->outer(),
                              auto_width_ ? -1 : ScaledLength(left_, width_, scale_),
                              auto_height_ ? -1 : ScaledLength(top_, height_, scale_));
  Place();
}

int TControl::PlacedLeft() const {
  if (!auto_width_ || bidi_mode_ != bdRightToLeft) return Scaled(left_);
  TFitControl control;
  control.Bounds = {left_, top_, width_, height_};
  control.AutoWidth = true;
  control.RightToLeft = true;
  GtkRequisition natural{};
  gtk_widget_size_request(peer_->outer(), &natural);
  control.Natural = {natural.width, natural.height};
  return ::PlacedLeft(control, scale_);
}

void TControl::Place() {
  if (parent_ == nullptr) return;
  const CodeChange change;
  gtk_fixed_move(GTK_FIXED(parent_->Peer().container()), peer_->outer(), PlacedLeft(),
                 Scaled(top_));
}

TFitControl TControl::Fitting(int parent) const {
  TFitControl control;
  control.Bounds = {left_, top_, width_, height_};
  control.Parent = parent;
  control.ParentWidth = parent_ != nullptr ? parent_->client_width_ : 0;
  control.AutoWidth = auto_width_;
  control.AutoHeight = auto_height_;
  control.RightToLeft = bidi_mode_ == bdRightToLeft;
  if (!auto_width_ && !auto_height_) return control;
  GtkRequisition natural{};
  gtk_widget_size_request(peer_->outer(), &natural);
  control.Natural = {natural.width, natural.height};
  // GTK 2's default theme, with its default font at 96 dpi, draws a label 2 pixels and an edit
  // box 4 pixels taller than their designed heights; the layout is made for that look.
  control.DrawnHeight = height_ + (GTK_IS_ENTRY(peer_->core()) ? 4 : 2);
  return control;
}

void TControl::ApplyFontFactor(double factor) {
  if (factor == font_factor_) return;
  font_factor_ = factor;
  SetFont(font_);
}

void TControl::MakeLegible(TColor surface) {
  GtkWidget* widget = peer_->core();
  // A check box's caption is the label inside it.
  if (GTK_IS_BUTTON(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
  const bool entry = GTK_IS_ENTRY(widget);
  if (!entry && !GTK_IS_LABEL(widget)) return;
  const auto set_text_color = [&](const GdkColor* color) {
    if (entry) {
      gtk_widget_modify_text(widget, GTK_STATE_NORMAL, color);
    } else {
      gtk_widget_modify_fg(widget, GTK_STATE_NORMAL, color);
    }
  };
  if (legible_color_set_) {
    // Back to the theme's colour, or the designed one, before it is judged in the new look.
    set_text_color(nullptr);
    if (font_.Color != clDefault) SetFont(font_);
    legible_color_set_ = false;
  }
  gtk_widget_ensure_style(widget);
  const GtkStyle* style = gtk_widget_get_style(widget);
  TColor background = surface;
  if (entry) background = color_ != clDefault ? color_ : ToColor(style->base[GTK_STATE_NORMAL]);
  TColor text = font_.Color;
  if (text == clDefault) {
    text = ToColor(entry ? style->text[GTK_STATE_NORMAL] : style->fg[GTK_STATE_NORMAL]);
    // On a background of the program's own, the theme's text is kept only where it is dark
    // enough to read as well as the designed black.
    if (entry && color_ != clDefault) text = ThemeTextOn(text, color_);
  }
  const TColor legible = TextColor(text, background);
  if (legible == ToColor(entry ? style->text[GTK_STATE_NORMAL] : style->fg[GTK_STATE_NORMAL])) {
    return;
  }
  const GdkColor color = ToGdkColor(legible);
  set_text_color(&color);
  legible_color_set_ = true;
}

void TControl::SetBiDiMode(TBiDiMode mode) {
  bidi_mode_ = mode;
  const GtkTextDirection direction = mode == bdRightToLeft ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR;
  gtk_widget_set_direction(peer_->core(), direction);
  // A caption inside a button follows the button's reading direction.
  if (GTK_IS_BIN(peer_->core())) {
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(peer_->core()))) {
      gtk_widget_set_direction(child, direction);
    }
  }
  Place();
}

void TControl::SetVisible(bool visible) {
  const CodeChange change;
  gtk_widget_set_visible(peer_->outer(), visible ? TRUE : FALSE);
}

void TControl::SetHint(std::string_view hint) {
  hint_ = hint;
  SetShowHint(show_hint_);
}

void TControl::SetShowHint(bool show) {
  show_hint_ = show;
  const char* tooltip = show && !hint_.empty() ? hint_.c_str() : nullptr;
  if (tooltip == nullptr && !tooltip_shown_) return;
  // Tooltip text, never markup: the hint is shown as written.
  gtk_widget_set_tooltip_text(peer_->core(), tooltip);
  tooltip_shown_ = tooltip != nullptr;
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  GtkWidget* widget = peer_->core();
  PangoFontDescription* description = pango_font_description_new();
  if (font.Height < 0) {
    pango_font_description_set_absolute_size(description, Scaled(-font.Height) * PANGO_SCALE);
  } else if (font_factor_ != 1) {
    SetDefaultFontSize(description, font_factor_);
  }
  if (font.Italic) pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
  gtk_widget_modify_font(widget, description);
  // A check box's caption is the label inside it, which has a style of its own.
  if (GTK_IS_BUTTON(widget)) {
    if (GtkWidget* caption = gtk_bin_get_child(GTK_BIN(widget)); GTK_IS_LABEL(caption)) {
      gtk_widget_modify_font(caption, description);
    }
  }
  pango_font_description_free(description);
  if (font.Color != clDefault) {
    const GdkColor color = ToGdkColor(font.Color);
    if (GTK_IS_ENTRY(widget)) {
      gtk_widget_modify_text(widget, GTK_STATE_NORMAL, &color);
    } else {
      gtk_widget_modify_fg(widget, GTK_STATE_NORMAL, &color);
    }
  }
}

void TControl::SetColor(TColor color) {
  color_ = color;
  if (color == clDefault) return;
  GtkWidget* widget = peer_->core();
  // An edit box's colour is bound to it by the form before it is shown (TForm::Show).
  if (GTK_IS_ENTRY(widget)) return;
  const GdkColor background = ToGdkColor(color);
  gtk_widget_modify_bg(widget, GTK_STATE_NORMAL, &background);
}

void TControl::SetAccessibleName(std::string_view name) {
  if (!AccessibilityActive()) return;
  AtkObject* accessible = gtk_widget_get_accessible(peer_->core());
  atk_object_set_name(accessible, std::string(name).c_str());
  FollowFocusInStateSet(accessible);
}

void TControl::SetAccessibleLabel(TControl& label) {
  if (!AccessibilityActive()) return;
  // Only the label points at the control. A control labelled by a label is spoken by the
  // label's text instead of its own name, and a row label names several boxes.
  atk_object_add_relationship(gtk_widget_get_accessible(label.Peer().core()),
                              ATK_RELATION_LABEL_FOR, gtk_widget_get_accessible(peer_->core()));
}

void TWinControl::BuildFocusChains() {
  std::vector<TWinControl*> order;
  for (TControl* control : controls_) {
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
      order.push_back(windowed);
      if (!windowed->controls_.empty()) windowed->BuildFocusChains();
    }
  }
  std::stable_sort(order.begin(), order.end(), [](const TWinControl* a, const TWinControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  GList* chain = nullptr;
  for (TWinControl* control : order) chain = g_list_append(chain, control->Peer().outer());
  gtk_container_set_focus_chain(GTK_CONTAINER(Peer().container()), chain);
  g_list_free(chain);
}
