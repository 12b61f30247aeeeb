// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarvel_main.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "dialogs.h"
#include "key_filter.h"

TTarvel_Form* Tarvel_Form = nullptr;

namespace {

using F = TTarvel_Form;
using enum Field;

// The form's member of class C. Spelt out in a parameter, clang-format's versions put the
// space in "C* F::*name" differently.
template <class C>
using MemberOf = C* F::*;

// A row's control: its kind and the form's reference to it.
using ControlRef = std::variant<TGroupBox * F::*, TLabel * F::*, TEdit * F::*, TCheckBox * F::*,
                                TStatusBar * F::*>;

// Looks beside the yellow of the boxes the user types into, which the catalogue's kinds give.
enum class Look {
  Default,    // the default font and the theme's colours
  GroupFont,  // caption in italic blue, 17 pixels high
  BlueText,
  PurpleText,
  RightToLeft,  // tick box at the right end, caption to the left of it
};
using enum Look;

struct Bounds {
  int left, top, width, height;
};
struct Size {
  int width, height;
};

// A control of the catalogue (calculator/catalogue.h) in pixels and looks: what it is, its
// text, group, hint and tab order are the catalogue's.
struct Row {
  std::string_view name;
  ControlRef control;
  Bounds bounds;
  Size client{};  // group boxes: the area their controls are placed in
  Look look = Default;
};

struct FormDesign {
  std::string_view name, caption;
  Bounds bounds;  // screen position and client size
  TFormBorderStyle borderStyle;
  NotifyHandler onCreate, onShow;
};

const FormDesign kForm = {.name = "Tarvel_Form",
                          .caption = "Tarvel",
                          .bounds = {1068, 127, 577, 517},
                          .borderStyle = bsDialog,
                          .onCreate = &F::FormCreate,
                          .onShow = &F::FormShow};

// clang-format off
constexpr Row kLayout[] = {
    {"nikBox",  &F::nikBox,  {8, 16, 296, 160},  {292, 123}, GroupFont},
    {"flvBox",  &F::flvBox,  {304, 16, 266, 160}, {262, 123}, GroupFont},
    {"nullBox", &F::nullBox, {8, 177, 296, 295},  {292, 258}, GroupFont},
    {"mixBox",  &F::mixBox,  {304, 177, 265, 295}, {261, 258}, GroupFont},
    {"auth",    &F::auth,    {8, 480, 234, 15},   {}, PurpleText},
    {"sbMain",  &F::sbMain,  {0, 498, 577, 19}},

    {"lNikBase",         &F::lNikBase,         {165, 0, 35, 15}, {}, BlueText},
    {"lNikBaseConz",     &F::lNikBaseConz,     {8, 24, 133, 15}},
    {"lNikBasePG",       &F::lNikBasePG,       {8, 48, 92, 15}},
    {"lNikBaseVG",       &F::lNikBaseVG,       {8, 72, 93, 15}},
    {"lNikBaseDest",     &F::lNikBaseDest,     {224, 0, 25, 15}, {}, BlueText},
    {"eNikBaseConz",     &F::eNikBaseConz,     {165, 24, 59, 21}},
    {"eNikBasePG",       &F::eNikBasePG,       {165, 48, 59, 21}},
    {"eNikBaseVG",       &F::eNikBaseVG,       {165, 72, 59, 21}},
    {"eNikBaseConzDest", &F::eNikBaseConzDest, {224, 24, 59, 21}},
    {"eNikBasePGDest",   &F::eNikBasePGDest,   {224, 48, 59, 21}},
    {"eNikBaseVGDest",   &F::eNikBaseVGDest,   {224, 72, 59, 21}},
    {"lNikVol",          &F::lNikVol,          {8, 96, 176, 15}},
    {"eNikVol",          &F::eNikVol,          {224, 96, 59, 21}},

    {"lFlvConz",      &F::lFlvConz,      {8, 24, 105, 15}},
    {"eFlvConz",      &F::eFlvConz,      {195, 24, 45, 21}},
    {"lFlvPG",        &F::lFlvPG,        {8, 48, 92, 15}},
    {"eFlvPG",        &F::eFlvPG,        {136, 48, 59, 21}},
    {"lFlvVG",        &F::lFlvVG,        {8, 70, 93, 15}},
    {"eFlvVG",        &F::eFlvVG,        {136, 72, 59, 21}},
    {"lFlvBase",      &F::lFlvBase,      {136, 0, 35, 15}, {}, BlueText},
    {"lNikBaseDest1", &F::lNikBaseDest1, {192, 0, 25, 15}, {}, BlueText},
    {"lFlvMax",       &F::lFlvMax,       {136, 24, 20, 15}},
    {"eFlvPGDest",    &F::eFlvPGDest,    {195, 48, 45, 21}},
    {"eFlvVGDest",    &F::eFlvVGDest,    {195, 72, 45, 21}},
    {"eFlvBrand",     &F::eFlvBrand,     {8, 96, 243, 21}, {}, BlueText},

    {"lNullBasePG",     &F::lNullBasePG,     {9, 24, 92, 15}},
    {"lNullBaseVG",     &F::lNullBaseVG,     {9, 48, 93, 15}},
    {"lNullBasePGQual", &F::lNullBasePGQual, {8, 72, 106, 15}},
    {"eNullBasePG",     &F::eNullBasePG,     {166, 24, 59, 21}},
    {"eNullBaseVG",     &F::eNullBaseVG,     {166, 48, 59, 21}},
    {"eNullBasePGQual", &F::eNullBasePGQual, {165, 72, 59, 21}},
    {"lNullBase",       &F::lNullBase,       {165, 0, 35, 15}, {}, BlueText},
    {"lNullBaseVGQual", &F::lNullBaseVGQual, {9, 96, 107, 15}},
    {"eNullBaseVGQual", &F::eNullBaseVGQual, {165, 96, 59, 21}},
    {"lNullBaseFlow",   &F::lNullBaseFlow,   {8, 120, 103, 15}},
    {"eNullBaseFlow",   &F::eNullBaseFlow,   {165, 120, 59, 21}},
    {"lNullParts",      &F::lNullParts,      {224, 0, 46, 15}, {}, BlueText},
    {"eNullPG",         &F::eNullPG,         {224, 24, 59, 21}},
    {"eNullVG",         &F::eNullVG,         {224, 48, 59, 21}},
    {"eNullFlow",       &F::eNullFlow,       {224, 120, 59, 21}},
    {"lNullBaseMix",    &F::lNullBaseMix,    {9, 168, 121, 15}},
    {"eNullBaseMix",    &F::eNullBaseMix,    {165, 168, 59, 21}},
    {"eNullMixPG",      &F::eNullMixPG,      {224, 192, 59, 21}},
    {"lNullMixPG",      &F::lNullMixPG,      {8, 192, 96, 15}},
    {"lNullMixVG",      &F::lNullMixVG,      {9, 216, 97, 15}},
    {"eNullMixVG",      &F::eNullMixVG,      {224, 216, 59, 21}},
    {"lNullMixFlow",    &F::lNullMixFlow,    {8, 240, 107, 15}},
    {"eNullMixFlow",    &F::eNullMixFlow,    {224, 240, 59, 21}},
    {"lNullMix",        &F::lNullMix,        {9, 144, 61, 15}, {}, BlueText},
    {"cbNullCan",       &F::cbNullCan,       {9, -5, 143, 26}, {}, RightToLeft},

    {"lmixAmt",  &F::lmixAmt,  {8, 6, 79, 15}},
    {"eMixAmt",  &F::eMixAmt,  {136, 6, 59, 21}},
    {"lmixNik",  &F::lmixNik,  {8, 30, 81, 15}},
    {"eMixNik",  &F::eMixNik,  {136, 30, 59, 21}},
    {"lmixFlv",  &F::lmixFlv,  {8, 54, 78, 15}},
    {"eMixFlv",  &F::eMixFlv,  {136, 54, 59, 21}},
    {"lmixNull", &F::lmixNull, {8, 78, 74, 15}},
    {"eMixNull", &F::eMixNull, {136, 78, 59, 21}},
    {"eMixPG",   &F::eMixPG,   {136, 122, 59, 21}},
    {"eMixVG",   &F::eMixVG,   {136, 144, 59, 21}},
    {"eMixFlow", &F::eMixFlow, {136, 168, 59, 21}},
    {"lmixPG",   &F::lmixPG,   {8, 122, 104, 15}},
    {"lmixVG",   &F::lmixVG,   {8, 144, 105, 15}},
    {"lmixFlow", &F::lmixFlow, {8, 168, 119, 15}},
    {"lmixAll",  &F::lmixAll,  {8, 102, 100, 15}, {}, BlueText},
};
// clang-format on

// The layout row of a control of the catalogue, or null.
constexpr const Row* LayoutOf(std::string_view name) {
  for (const Row& row : kLayout) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Whether the form's member for a row is of the class the catalogue's kind asks for.
constexpr bool KindFits(const ControlRef& ref, ControlKind kind) {
  using enum ControlKind;
  switch (ref.index()) {
    case 0:
      return kind == GroupBox;
    case 1:
      return kind == Label;
    case 2:
      return kind == Input || kind == FreeText || kind == Result;
    case 3:
      return kind == CheckBox;
    default:
      return kind == StatusBar;
  }
}

// One row for each control of the catalogue, each of its kind.
constexpr bool LayoutCoversTheCatalogue() {
  if (std::size(kLayout) != kControlCount) return false;
  for (const ControlInfo& control : kControls) {
    const Row* row = LayoutOf(control.name);
    if (row == nullptr || !KindFits(row->control, control.kind)) return false;
  }
  return true;
}
static_assert(LayoutCoversTheCatalogue(), "kLayout lays out each control of the catalogue");

void ApplyLook(TControl& control, Look look) {
  switch (look) {
    case Default:
      break;
    case GroupFont:
      control.SetFont({.Color = clBlue, .Height = -17, .Italic = true});
      break;
    case BlueText:
      control.SetFont({.Color = clBlue});
      break;
    case PurpleText:
      control.SetFont({.Color = clPurple});
      break;
    case RightToLeft:
      control.SetBiDiMode(bdRightToLeft);
      break;
  }
}

}  // namespace

TTarvel_Form::TTarvel_Form() : TTarvelCalc(static_cast<FieldSet&>(*this)) {}

namespace {
[[maybe_unused]] const bool kFormResource =
    (RegisterFormResource(typeid(TTarvel_Form),
                          [](TForm& form) { static_cast<TTarvel_Form&>(form).LoadLayout(); }),
     true);
}  // namespace

void TTarvel_Form::LoadLayout() {
  const auto bind = [this](NotifyHandler handler) -> TNotifyEvent {
    TTarvelCalc* calc = this;
    return [calc, handler](TObject* Sender) { (calc->*handler)(Sender); };
  };
  // Editing done and the check box's click recalculate: a screen reader hears what changed.
  const auto recalculate = [this](NotifyHandler handler) -> TNotifyEvent {
    return [this, handler](TObject* Sender) { Recalculate(handler, Sender); };
  };

  SetName(kForm.name);
  SetCaption(kForm.caption);
  SetBounds(kForm.bounds.left, kForm.bounds.top, kForm.bounds.width, kForm.bounds.height);
  SetClientSize(kForm.bounds.width, kForm.bounds.height);
  SetBorderStyle(kForm.borderStyle);
  OnCreate = bind(kForm.onCreate);
  OnShow = bind(kForm.onShow);

  // In the catalogue's order, which puts each group box before the controls inside it.
  for (const ControlInfo& info : kControls) {
    const Row& row = *LayoutOf(info.name);
    const NotifyHandler handler = info.field ? Info(*info.field).handler : nullptr;

    TControl& control = std::visit(
        [&]<class C>(MemberOf<C> ref) -> TControl& {
          C& created = CreateComponent<C>();
          this->*ref = &created;
          if constexpr (std::is_same_v<C, TGroupBox> || std::is_same_v<C, TLabel> ||
                        std::is_same_v<C, TCheckBox>) {
            created.SetCaption(info.text);
          }
          if constexpr (std::is_same_v<C, TEdit>) {
            created.SetText(info.text);
            created.SetReadOnly(info.kind == ControlKind::Result);
            if (handler) created.OnEditingDone = recalculate(handler);
            if (info.kind == ControlKind::Input) {
              created.OnKeyPress = [this](TObject* Sender, char& Key) {
                editKeyCheckNum(Sender, Key);
              };
            }
          }
          if constexpr (std::is_same_v<C, TCheckBox>) {
            if (handler) created.OnClick = recalculate(handler);
          }
          return created;
        },
        row.control);

    control.SetName(info.name);
    control.SetBounds(row.bounds.left, row.bounds.top, row.bounds.width, row.bounds.height);
    if (info.group.empty()) {
      control.SetParent(*this);
    } else {
      control.SetParent(static_cast<TWinControl&>(Named(info.group)));
    }
    if (auto* group = dynamic_cast<TGroupBox*>(&control)) {
      group->SetClientSize(row.client.width, row.client.height);
    }
    if (auto* windowed = dynamic_cast<TWinControl*>(&control); windowed && info.tab_order >= 0) {
      windowed->SetTabOrder(info.tab_order);
    }
    control.SetHint(info.hint);
    control.SetShowHint(info.hint_shown);
    if (info.kind == ControlKind::Input || info.kind == ControlKind::FreeText) {
      control.SetColor(clYellow);
    }
    ApplyLook(control, row.look);
    controls_[IndexOf(info)] = &control;
    if (info.field) fields_[static_cast<std::size_t>(*info.field)] = &control;
  }

  // Accessible names, once every label has its caption. Without an accessibility
  // implementation nothing reads them.
  if (AccessibilityActive()) NameForAccessibility();
}

TControl& TTarvel_Form::Named(std::string_view name) const {
  return *controls_[IndexOf(*FindControl(name))];
}

void TTarvel_Form::NameForAccessibility() {
  for (const ControlInfo& info : kControls) {
    if (!HasAccessibleName(info)) continue;
    TControl& control = *controls_[IndexOf(info)];
    if (!info.row_label.empty()) {
      control.SetAccessibleLabel(static_cast<TLabel&>(Named(info.row_label)));
    }
    // A label of the field set is there for its number: its name carries it.
    const bool shows_number = info.kind == ControlKind::Label;
    control.SetAccessibleName(
        ScreenReaderName(info, NameUse::Accessible, shows_number ? Text(*info.field) : ""));
  }
}

std::string TTarvel_Form::Text(Field f) const {
  if (Info(f).kind == FieldKind::Label) return static_cast<TLabel&>(FieldControl(f)).Caption();
  return static_cast<TEdit&>(FieldControl(f)).Text();
}

void TTarvel_Form::SetText(Field f, std::string_view text) {
  if (recalculating_ && std::ranges::find(changed_, f) == changed_.end() && Text(f) != text) {
    changed_.push_back(f);
  }
  if (Info(f).kind == FieldKind::Label) {
    auto& label = static_cast<TLabel&>(FieldControl(f));
    label.SetCaption(text);
    // A label of the field set is there for its number: its accessible name carries it.
    if (AccessibilityActive()) {
      label.SetAccessibleName(ScreenReaderName(ControlOf(f), NameUse::Accessible, text));
    }
  } else {
    static_cast<TEdit&>(FieldControl(f)).SetText(text);
  }
}

void TTarvel_Form::Recalculate(NotifyHandler handler, TObject* Sender) {
  if (!AccessibilityActive()) {
    (this->*handler)(Sender);
    return;
  }
  changed_.clear();
  recalculating_ = true;
  struct Ended {
    bool& recalculating;
    ~Ended() { recalculating = false; }
  } ended{recalculating_};
  (this->*handler)(Sender);
  recalculating_ = false;
  // After a conversion error the error dialog tells what happened; nothing is announced.
  Announce(ChangedResults());
}

std::string TTarvel_Form::ChangedResults() const {
  // "Mix: Nikotin in ml 3, Aroma in ml 7", group by group in the order they were written.
  std::string said;
  std::optional<std::string_view> group;
  for (const Field f : changed_) {
    const ControlInfo& control = ControlOf(f);
    if (group == GroupCaption(control)) {
      said += ", ";
    } else {
      if (group) said += ". ";
      group = GroupCaption(control);
      if (!group->empty()) said.append(*group).append(": ");
    }
    said += ScreenReaderName(control, NameUse::Announced, Text(f));
  }
  return said;
}

void TTarvel_Form::SetVisible(Field f, bool visible) { FieldControl(f).SetVisible(visible); }

bool TTarvel_Form::Checked(Field f) const {
  return static_cast<TCheckBox&>(FieldControl(f)).Checked();
}

void TTarvel_Form::editKeyCheckNum(TObject* Sender, char& Key) {
  auto* edit = dynamic_cast<TEdit*>(Sender);
  if (edit == nullptr) throw EInvalidCast("Invalid type cast");
  if (const auto complaint = NumKeyComplaint(Key, edit->Text(), edit->SelStart())) {
    ShowMessage(*complaint);
    Key = '\0';
  }
}
