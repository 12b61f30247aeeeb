// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarvel_main.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "dialogs.h"
#include "key_filter.h"

// Builds the window's controls from the rows of its design and lets the calculator work on them as
// a set of fields. LoadLayout walks the rows in order; a Build overload creates each control,
// attaches its handlers and passes it to Place, which records it in controls_ and, for a field
// row, in fields_. Text, SetText, SetVisible and Checked reach the controls through fields_, so
// the layout must be loaded before they are called. Finished edits and check box clicks go through
// Recalculate, which, with accessibility active, gathers the fields SetText changes and announces
// them.
TTarvel_Form* Tarvel_Form = nullptr;

namespace {

using enum Field;

void ApplyLook(TControl& control, Look look) {
  switch (look) {
    case Look::Default:
      break;
    case Look::GroupFont:
      control.SetFont({.Color = clBlue, .Height = -17, .Italic = true});
      break;
    case Look::BlueText:
      control.SetFont({.Color = clBlue});
      break;
    case Look::PurpleText:
      control.SetFont({.Color = clPurple});
      break;
    case Look::RightToLeft:
      control.SetBiDiMode(bdRightToLeft);
      break;
  }
}

}  // namespace

// The calculator gets this object as its field set. FieldSet stands before TTarvelCalc in the base
// list, so it is already constructed here, but controls_ and fields_ are not.
TTarvel_Form::TTarvel_Form() : TTarvelCalc(static_cast<FieldSet&>(*this)) {}

namespace {
// Initialising this constant registers the layout loader during static initialisation; the comma
// operator drops the call's result and yields true.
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

  SetName(kForm.name);
  SetCaption(kForm.caption);
  SetBounds(kForm.position.left, kForm.position.top, kForm.client.width, kForm.client.height);
  SetClientSize(kForm.client.width, kForm.client.height);
  SetBorderStyle(kForm.border == Border::Dialog ? bsDialog : bsSizeable);
  OnCreate = bind(&TTarvel_Form::FormCreate);
  OnShow = bind(&TTarvel_Form::FormShow);

  // In the order of the rows, which puts each group box before the controls inside it.
  std::size_t row = 0;
// Each CONTROL or FIELD row becomes one Build call, its overload picked by the type of the member
// n. FORM expands to nothing, so row counts controls alone and stays in step with kControls.
#define FORM(...)
#define CONTROL(n, ...) Build(n, kControls[row++]);
#define FIELD(n, ...) Build(n, kControls[row++]);
#include "window_rows.inc"
#undef FORM
#undef CONTROL
#undef FIELD

  // Accessible names, once every label has its caption. Without an accessibility
  // implementation nothing reads them.
  if (AccessibilityActive()) NameForAccessibility();
}

void TTarvel_Form::Build(TGroupBox*& member, const ControlInfo& row) {
  TGroupBox& group = CreateComponent<TGroupBox>();
  member = &group;
  group.SetCaption(row.text);
  Place(group, row);
}

void TTarvel_Form::Build(TLabel*& member, const ControlInfo& row) {
  TLabel& label = CreateComponent<TLabel>();
  member = &label;
  label.SetCaption(row.text);
  Place(label, row);
}

void TTarvel_Form::Build(TEdit*& member, const ControlInfo& row) {
  TEdit& edit = CreateComponent<TEdit>();
  member = &edit;
  edit.SetText(row.text);
  edit.SetReadOnly(row.kind == ControlKind::Result);
  // Editing done recalculates: a screen reader hears what changed.
  if (const NotifyHandler handler = row.field ? HandlerOf(*row.field) : nullptr) {
    edit.OnEditingDone = [this, handler](TObject* Sender) { Recalculate(handler, Sender); };
  }
  if (row.kind == ControlKind::Input) {
    edit.OnKeyPress = [this](TObject* Sender, char& Key) { editKeyCheckNum(Sender, Key); };
  }
  Place(edit, row);
}

void TTarvel_Form::Build(TCheckBox*& member, const ControlInfo& row) {
  TCheckBox& check = CreateComponent<TCheckBox>();
  member = &check;
  check.SetCaption(row.text);
  // Its click recalculates, as editing done does.
  if (const NotifyHandler handler = row.field ? HandlerOf(*row.field) : nullptr) {
    check.OnClick = [this, handler](TObject* Sender) { Recalculate(handler, Sender); };
  }
  Place(check, row);
}

void TTarvel_Form::Build(TStatusBar*& member, const ControlInfo& row) {
  TStatusBar& bar = CreateComponent<TStatusBar>();
  member = &bar;
  Place(bar, row);
}

void TTarvel_Form::Place(TControl& control, const ControlInfo& row) {
  control.SetName(row.name);
  control.SetBounds(row.bounds.left, row.bounds.top, row.bounds.width, row.bounds.height);
  if (row.group.empty()) {
    control.SetParent(*this);
  } else {
    // The group box must already be in controls_, or Named would dereference a null pointer. The
    // cast is unchecked: a row's group has to name a TWinControl.
    control.SetParent(static_cast<TWinControl&>(Named(row.group)));
  }
  if (auto* group = dynamic_cast<TGroupBox*>(&control)) {
    group->SetClientSize(row.client.width, row.client.height);
  }
  // A negative tab_order means the row sets none.
  if (auto* windowed = dynamic_cast<TWinControl*>(&control); windowed && row.tab_order >= 0) {
    windowed->SetTabOrder(row.tab_order);
  }
  control.SetHint(row.hint);
  control.SetShowHint(row.hint_shown);
  if (row.kind == ControlKind::Input || row.kind == ControlKind::FreeText) {
    control.SetColor(clYellow);
  }
  ApplyLook(control, row.look);
  controls_[IndexOf(row)] = &control;
  if (row.field) fields_[static_cast<std::size_t>(*row.field)] = &control;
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

// Reads a label's caption or an edit's text. The casts are unchecked, so a check box field must
// not be asked for here.
std::string TTarvel_Form::Text(Field f) const {
  if (ControlOf(f).kind == ControlKind::Label) {
    return static_cast<TLabel&>(FieldControl(f)).Caption();
  }
  return static_cast<TEdit&>(FieldControl(f)).Text();
}

void TTarvel_Form::SetText(Field f, std::string_view text) {
  // The old text is compared before the control is written. A field is listed once, at its first
  // real change: "5" set to "6" and back to "5" stays listed, and is announced as "5".
  if (recalculating_ && std::ranges::find(changed_, f) == changed_.end() && Text(f) != text) {
    changed_.push_back(f);
  }
  if (ControlOf(f).kind == ControlKind::Label) {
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
  // Lowers the flag even when the handler throws, so that later writes outside a recalculation are
  // not recorded.
  struct Ended {
    bool& recalculating;
    ~Ended() { recalculating = false; }
  } ended{recalculating_};
  (this->*handler)(Sender);
  recalculating_ = false;
  // After a conversion error the error dialog tells what happened; nothing is announced.
  Announce(ChangedResults());
}

// Reads the texts after the handler has finished, so a field written several times is announced
// with its last text, at the place of its first change.
std::string TTarvel_Form::ChangedResults() const {
  std::vector<std::string> texts;
  texts.reserve(changed_.size());
  for (const Field f : changed_) texts.push_back(Text(f));
  std::vector<ShownResult> results;
  for (std::size_t i = 0; i < changed_.size(); ++i) {
    results.push_back({&ControlOf(changed_[i]), texts[i]});
  }
  return ResultsAnnouncement(results);
}

void TTarvel_Form::SetVisible(Field f, bool visible) { FieldControl(f).SetVisible(visible); }

bool TTarvel_Form::Checked(Field f) const {
  return static_cast<TCheckBox&>(FieldControl(f)).Checked();
}

// Key is a reference, so setting it to zero is what swallows the key. A "," typed into "12" shows
// "Falsches Zeichen: 44" and comes back as zero; "." passes unchanged. A null Sender throws like
// one of the wrong class.
void TTarvel_Form::editKeyCheckNum(TObject* Sender, char& Key) {
  auto* edit = dynamic_cast<TEdit*>(Sender);
  if (edit == nullptr) throw EInvalidCast("Invalid type cast");
  if (const auto complaint = NumKeyComplaint(Key, edit->Text(), edit->SelStart())) {
    ShowMessage(*complaint);
    Key = '\0';
  }
}
