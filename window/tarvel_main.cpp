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

// A row's control: its kind and the form's reference to it.
using ControlRef = std::variant<TGroupBox * F::*, TLabel * F::*, TEdit * F::*, TCheckBox * F::*,
                                TStatusBar * F::*>;

enum class Look {
  Default,         // the default font and the theme's colours
  GroupFont,       // caption in italic blue, 17 pixels high
  Yellow,          // yellow background
  YellowBlueText,  // yellow background, blue text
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

struct Row {
  ControlRef control;
  std::string_view name{};  // empty for a control of the field set, named by `field`
  // A control of the field set takes its name, designed text, kind and handler from
  // kFieldInfo: an input box is yellow and carries the key filter, a result box is read-only.
  std::optional<Field> field{};
  TGroupBox* F::*parent = nullptr;  // null: the form itself
  Bounds bounds{};
  std::string_view text{};  // designed text or caption
  Size client{};            // group boxes: the area their controls are placed in
  std::string_view hint{};
  bool showHint = false;
  Look look = Default;
  int tabOrder = -1;  // within the parent; -1 for controls that never take the focus
  // Accessibility: the row label that names a box, and the heading of its column.
  TLabel* F::*rowLabel = nullptr;
  TLabel* F::*column = nullptr;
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

const Row kLayout[] = {
    // The form's own children.
    {.control = &F::nikBox,
     .name = "nikBox",
     .bounds = {8, 16, 296, 160},
     .text = "Nikotin",
     .client = {292, 123},
     .look = GroupFont,
     .tabOrder = 0},
    {.control = &F::flvBox,
     .name = "flvBox",
     .bounds = {304, 16, 266, 160},
     .text = "Aroma",
     .client = {262, 123},
     .look = GroupFont,
     .tabOrder = 1},
    {.control = &F::nullBox,
     .name = "nullBox",
     .bounds = {8, 177, 296, 295},
     .text = "Nuller",
     .client = {292, 258},
     .look = GroupFont,
     .tabOrder = 2},
    {.control = &F::mixBox,
     .name = "mixBox",
     .bounds = {304, 177, 265, 295},
     .text = "Mix",
     .client = {261, 258},
     .look = GroupFont,
     .tabOrder = 3},
    {.control = &F::auth,
     .name = "auth",
     .bounds = {8, 480, 234, 15},
     .text = "Tarvel-Entwickler \u00b7 Revision 1.0",
     .look = PurpleText},
    {.control = &F::sbMain, .name = "sbMain", .bounds = {0, 498, 577, 19}},

    // Nicotine base.
    {.control = &F::lNikBase,
     .name = "lNikBase",
     .parent = &F::nikBox,
     .bounds = {165, 0, 35, 15},
     .text = "Basis",
     .look = BlueText},
    {.control = &F::lNikBaseConz,
     .name = "lNikBaseConz",
     .parent = &F::nikBox,
     .bounds = {8, 24, 133, 15},
     .text = "Konzentration mg/ml"},
    {.control = &F::lNikBasePG,
     .name = "lNikBasePG",
     .parent = &F::nikBox,
     .bounds = {8, 48, 92, 15},
     .text = "PG Anteil in %"},
    {.control = &F::lNikBaseVG,
     .name = "lNikBaseVG",
     .parent = &F::nikBox,
     .bounds = {8, 72, 93, 15},
     .text = "VG Anteil in %"},
    {.control = &F::lNikBaseDest,
     .name = "lNikBaseDest",
     .parent = &F::nikBox,
     .bounds = {224, 0, 25, 15},
     .text = "Ziel",
     .look = BlueText},
    {.control = &F::eNikBaseConz,
     .field = eNikBaseConz,
     .parent = &F::nikBox,
     .bounds = {165, 24, 59, 21},
     .hint = "Nikotin Konzentration in der Base",
     .tabOrder = 0,
     .rowLabel = &F::lNikBaseConz,
     .column = &F::lNikBase},
    {.control = &F::eNikBasePG,
     .field = eNikBasePG,
     .parent = &F::nikBox,
     .bounds = {165, 48, 59, 21},
     .tabOrder = 1,
     .rowLabel = &F::lNikBasePG,
     .column = &F::lNikBase},
    {.control = &F::eNikBaseVG,
     .field = eNikBaseVG,
     .parent = &F::nikBox,
     .bounds = {165, 72, 59, 21},
     .tabOrder = 2,
     .rowLabel = &F::lNikBaseVG,
     .column = &F::lNikBase},
    {.control = &F::eNikBaseConzDest,
     .field = eNikBaseConzDest,
     .parent = &F::nikBox,
     .bounds = {224, 24, 59, 21},
     .tabOrder = 3,
     .rowLabel = &F::lNikBaseConz,
     .column = &F::lNikBaseDest},
    {.control = &F::eNikBasePGDest,
     .field = eNikBasePGDest,
     .parent = &F::nikBox,
     .bounds = {224, 48, 59, 21},
     .tabOrder = 4,
     .rowLabel = &F::lNikBasePG,
     .column = &F::lNikBaseDest},
    {.control = &F::eNikBaseVGDest,
     .field = eNikBaseVGDest,
     .parent = &F::nikBox,
     .bounds = {224, 72, 59, 21},
     .tabOrder = 5,
     .rowLabel = &F::lNikBaseVG,
     .column = &F::lNikBaseDest},
    {.control = &F::lNikVol,
     .name = "lNikVol",
     .parent = &F::nikBox,
     .bounds = {8, 96, 176, 15},
     .text = "Nikotin Basis Volumen in %"},
    {.control = &F::eNikVol,
     .field = eNikVol,
     .parent = &F::nikBox,
     .bounds = {224, 96, 59, 21},
     .tabOrder = 6,
     .rowLabel = &F::lNikVol,
     .column = &F::lNikBaseDest},

    // Flavour.
    {.control = &F::lFlvConz,
     .name = "lFlvConz",
     .parent = &F::flvBox,
     .bounds = {8, 24, 105, 15},
     .text = "Konzentration %"},
    {.control = &F::eFlvConz,
     .field = eFlvConz,
     .parent = &F::flvBox,
     .bounds = {195, 24, 45, 21},
     .tabOrder = 0,
     .rowLabel = &F::lFlvConz,
     .column = &F::lNikBaseDest1},
    {.control = &F::lFlvPG,
     .name = "lFlvPG",
     .parent = &F::flvBox,
     .bounds = {8, 48, 92, 15},
     .text = "PG Anteil in %"},
    {.control = &F::eFlvPG,
     .field = eFlvPG,
     .parent = &F::flvBox,
     .bounds = {136, 48, 59, 21},
     .tabOrder = 1,
     .rowLabel = &F::lFlvPG,
     .column = &F::lFlvBase},
    {.control = &F::lFlvVG,
     .name = "lFlvVG",
     .parent = &F::flvBox,
     .bounds = {8, 70, 93, 15},
     .text = "VG Anteil in %"},
    {.control = &F::eFlvVG,
     .field = eFlvVG,
     .parent = &F::flvBox,
     .bounds = {136, 72, 59, 21},
     .tabOrder = 2,
     .rowLabel = &F::lFlvVG,
     .column = &F::lFlvBase},
    {.control = &F::lFlvBase,
     .name = "lFlvBase",
     .parent = &F::flvBox,
     .bounds = {136, 0, 35, 15},
     .text = "Basis",
     .look = BlueText},
    {.control = &F::lNikBaseDest1,
     .name = "lNikBaseDest1",
     .parent = &F::flvBox,
     .bounds = {192, 0, 25, 15},
     .text = "Ziel",
     .look = BlueText},
    {.control = &F::lFlvMax,
     .field = lFlvMax,
     .parent = &F::flvBox,
     .bounds = {136, 24, 20, 15},
     .hint = "Max. Aroma",
     .showHint = true},
    {.control = &F::eFlvPGDest,
     .field = eFlvPGDest,
     .parent = &F::flvBox,
     .bounds = {195, 48, 45, 21},
     .tabOrder = 3,
     .rowLabel = &F::lFlvPG,
     .column = &F::lNikBaseDest1},
    {.control = &F::eFlvVGDest,
     .field = eFlvVGDest,
     .parent = &F::flvBox,
     .bounds = {195, 72, 45, 21},
     .tabOrder = 4,
     .rowLabel = &F::lFlvVG,
     .column = &F::lNikBaseDest1},
    {.control = &F::eFlvBrand,
     .name = "eFlvBrand",
     .parent = &F::flvBox,
     .bounds = {8, 96, 243, 21},
     .text = "Brand",
     .hint = "Marke und Typ des Aromas",
     .showHint = true,
     .look = YellowBlueText,
     .tabOrder = 5},

    // Null base.
    {.control = &F::lNullBasePG,
     .name = "lNullBasePG",
     .parent = &F::nullBox,
     .bounds = {9, 24, 92, 15},
     .text = "PG Anteil in %"},
    {.control = &F::lNullBaseVG,
     .name = "lNullBaseVG",
     .parent = &F::nullBox,
     .bounds = {9, 48, 93, 15},
     .text = "VG Anteil in %"},
    {.control = &F::lNullBasePGQual,
     .name = "lNullBasePGQual",
     .parent = &F::nullBox,
     .bounds = {8, 72, 106, 15},
     .text = "PG Qualit\u00e4t in %"},
    {.control = &F::eNullBasePG,
     .field = eNullBasePG,
     .parent = &F::nullBox,
     .bounds = {166, 24, 59, 21},
     .hint = "Anteil PG aus Kanister",
     .showHint = true,
     .tabOrder = 0,
     .rowLabel = &F::lNullBasePG,
     .column = &F::lNullBase},
    {.control = &F::eNullBaseVG,
     .field = eNullBaseVG,
     .parent = &F::nullBox,
     .bounds = {166, 48, 59, 21},
     .hint = "VG aus Kanister berechnet",
     .showHint = true,
     .tabOrder = 1,
     .rowLabel = &F::lNullBaseVG,
     .column = &F::lNullBase},
    {.control = &F::eNullBasePGQual,
     .field = eNullBasePGQual,
     .parent = &F::nullBox,
     .bounds = {165, 72, 59, 21},
     .hint = "Qualit\u00e4t von PG",
     .showHint = true,
     .tabOrder = 2,
     .rowLabel = &F::lNullBasePGQual,
     .column = &F::lNullBase},
    {.control = &F::lNullBase,
     .name = "lNullBase",
     .parent = &F::nullBox,
     .bounds = {165, 0, 35, 15},
     .text = "Basis",
     .look = BlueText},
    {.control = &F::lNullBaseVGQual,
     .name = "lNullBaseVGQual",
     .parent = &F::nullBox,
     .bounds = {9, 96, 107, 15},
     .text = "VG Qualit\u00e4t in %"},
    {.control = &F::eNullBaseVGQual,
     .field = eNullBaseVGQual,
     .parent = &F::nullBox,
     .bounds = {165, 96, 59, 21},
     .hint = "Qualit\u00e4t von VG",
     .showHint = true,
     .tabOrder = 3,
     .rowLabel = &F::lNullBaseVGQual,
     .column = &F::lNullBase},
    {.control = &F::lNullBaseFlow,
     .name = "lNullBaseFlow",
     .parent = &F::nullBox,
     .bounds = {8, 120, 103, 15},
     .text = "Flussmittel in %"},
    {.control = &F::eNullBaseFlow,
     .field = eNullBaseFlow,
     .parent = &F::nullBox,
     .bounds = {165, 120, 59, 21},
     .hint = "Sollwert Flussmittel im Endvolumen, Wasser, Vodka...",
     .showHint = true,
     .tabOrder = 4,
     .rowLabel = &F::lNullBaseFlow,
     .column = &F::lNullBase},
    {.control = &F::lNullParts,
     .name = "lNullParts",
     .parent = &F::nullBox,
     .bounds = {224, 0, 46, 15},
     .text = "Anteile",
     .look = BlueText},
    {.control = &F::eNullPG,
     .field = eNullPG,
     .parent = &F::nullBox,
     .bounds = {224, 24, 59, 21},
     .hint = "Reines PG",
     .showHint = true,
     .tabOrder = 5,
     .rowLabel = &F::lNullBasePG,
     .column = &F::lNullParts},
    {.control = &F::eNullVG,
     .field = eNullVG,
     .parent = &F::nullBox,
     .bounds = {224, 48, 59, 21},
     .hint = "Reines VG",
     .showHint = true,
     .tabOrder = 6,
     .rowLabel = &F::lNullBaseVG,
     .column = &F::lNullParts},
    {.control = &F::eNullFlow,
     .field = eNullFlow,
     .parent = &F::nullBox,
     .bounds = {224, 120, 59, 21},
     .hint = "Berechnung aus Flussm. und Qualit\u00e4t",
     .showHint = true,
     .tabOrder = 7,
     .rowLabel = &F::lNullBaseFlow,
     .column = &F::lNullParts},
    {.control = &F::lNullBaseMix,
     .name = "lNullBaseMix",
     .parent = &F::nullBox,
     .bounds = {9, 168, 121, 15},
     .text = "Menge Nuller in ml"},
    {.control = &F::eNullBaseMix,
     .field = eNullBaseMix,
     .parent = &F::nullBox,
     .bounds = {165, 168, 59, 21},
     .hint = "Herzustellende Menge",
     .showHint = true,
     .tabOrder = 8,
     .rowLabel = &F::lNullBaseMix,
     .column = &F::lNullBase},
    {.control = &F::eNullMixPG,
     .field = eNullMixPG,
     .parent = &F::nullBox,
     .bounds = {224, 192, 59, 21},
     .hint = "PG in ml",
     .showHint = true,
     .tabOrder = 9,
     .rowLabel = &F::lNullMixPG,
     .column = &F::lNullParts},
    {.control = &F::lNullMixPG,
     .name = "lNullMixPG",
     .parent = &F::nullBox,
     .bounds = {8, 192, 96, 15},
     .text = "PG Nuller in ml"},
    {.control = &F::lNullMixVG,
     .name = "lNullMixVG",
     .parent = &F::nullBox,
     .bounds = {9, 216, 97, 15},
     .text = "VG Nuller in ml"},
    {.control = &F::eNullMixVG,
     .field = eNullMixVG,
     .parent = &F::nullBox,
     .bounds = {224, 216, 59, 21},
     .hint = "VG in ml",
     .showHint = true,
     .tabOrder = 10,
     .rowLabel = &F::lNullMixVG,
     .column = &F::lNullParts},
    {.control = &F::lNullMixFlow,
     .name = "lNullMixFlow",
     .parent = &F::nullBox,
     .bounds = {8, 240, 107, 15},
     .text = "Flussmittel in ml"},
    {.control = &F::eNullMixFlow,
     .field = eNullMixFlow,
     .parent = &F::nullBox,
     .bounds = {224, 240, 59, 21},
     .hint = "Flussmittel in ml",
     .showHint = true,
     .tabOrder = 11,
     .rowLabel = &F::lNullMixFlow,
     .column = &F::lNullParts},
    {.control = &F::lNullMix,
     .name = "lNullMix",
     .parent = &F::nullBox,
     .bounds = {9, 144, 61, 15},
     .text = "Mischung",
     .look = BlueText},
    {.control = &F::cbNullCan,
     .field = cbNullCan,
     .parent = &F::nullBox,
     .bounds = {9, -5, 143, 26},
     .text = "PVG Kanisterware",
     .look = RightToLeft,
     .tabOrder = 12},

    // Final mix.
    {.control = &F::lmixAmt,
     .name = "lmixAmt",
     .parent = &F::mixBox,
     .bounds = {8, 6, 79, 15},
     .text = "Menge in ml"},
    {.control = &F::eMixAmt,
     .field = eMixAmt,
     .parent = &F::mixBox,
     .bounds = {136, 6, 59, 21},
     .hint = "Herzustellende Gesamtmenge",
     .showHint = true,
     .tabOrder = 0,
     .rowLabel = &F::lmixAmt},
    {.control = &F::lmixNik,
     .name = "lmixNik",
     .parent = &F::mixBox,
     .bounds = {8, 30, 81, 15},
     .text = "Nikotin in ml"},
    {.control = &F::eMixNik,
     .field = eMixNik,
     .parent = &F::mixBox,
     .bounds = {136, 30, 59, 21},
     .hint = "Anteil Nikotin",
     .showHint = true,
     .tabOrder = 1,
     .rowLabel = &F::lmixNik},
    {.control = &F::lmixFlv,
     .name = "lmixFlv",
     .parent = &F::mixBox,
     .bounds = {8, 54, 78, 15},
     .text = "Aroma in ml"},
    {.control = &F::eMixFlv,
     .field = eMixFlv,
     .parent = &F::mixBox,
     .bounds = {136, 54, 59, 21},
     .hint = "Anteil Aroma",
     .showHint = true,
     .tabOrder = 2,
     .rowLabel = &F::lmixFlv},
    {.control = &F::lmixNull,
     .name = "lmixNull",
     .parent = &F::mixBox,
     .bounds = {8, 78, 74, 15},
     .text = "Nuller in ml"},
    {.control = &F::eMixNull,
     .field = eMixNull,
     .parent = &F::mixBox,
     .bounds = {136, 78, 59, 21},
     .hint = "Anteil Nuller",
     .showHint = true,
     .tabOrder = 3,
     .rowLabel = &F::lmixNull},
    {.control = &F::eMixPG,
     .field = eMixPG,
     .parent = &F::mixBox,
     .bounds = {136, 122, 59, 21},
     .hint = "Gesamt PG",
     .showHint = true,
     .tabOrder = 4,
     .rowLabel = &F::lmixPG},
    {.control = &F::eMixVG,
     .field = eMixVG,
     .parent = &F::mixBox,
     .bounds = {136, 144, 59, 21},
     .hint = "Gesamt VG",
     .showHint = true,
     .tabOrder = 5,
     .rowLabel = &F::lmixVG},
    {.control = &F::eMixFlow,
     .field = eMixFlow,
     .parent = &F::mixBox,
     .bounds = {136, 168, 59, 21},
     .hint = "Gesamt Fluss",
     .showHint = true,
     .tabOrder = 6,
     .rowLabel = &F::lmixFlow},
    {.control = &F::lmixPG,
     .name = "lmixPG",
     .parent = &F::mixBox,
     .bounds = {8, 122, 104, 15},
     .text = "PG Gesamt in %"},
    {.control = &F::lmixVG,
     .name = "lmixVG",
     .parent = &F::mixBox,
     .bounds = {8, 144, 105, 15},
     .text = "VG Gesamt in %"},
    {.control = &F::lmixFlow,
     .name = "lmixFlow",
     .parent = &F::mixBox,
     .bounds = {8, 168, 119, 15},
     .text = "Fluss Gesamt in %"},
    {.control = &F::lmixAll,
     .name = "lmixAll",
     .parent = &F::mixBox,
     .bounds = {8, 102, 100, 15},
     .text = "Anteile Gesamt",
     .look = BlueText},
};

void ApplyLook(TControl& control, Look look) {
  switch (look) {
    case Default:
      break;
    case GroupFont:
      control.SetFont({.Color = clBlue, .Height = -17, .Italic = true});
      break;
    case Yellow:
      control.SetColor(clYellow);
      break;
    case YellowBlueText:
      control.SetColor(clYellow);
      control.SetFont({.Color = clBlue});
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

TTarvel_Form::TTarvel_Form() : TTarvelCalc(static_cast<FieldSet&>(*this)) { LoadLayout(); }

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

  for (const Row& row : kLayout) {
    const FieldInfo* info = row.field ? &Info(*row.field) : nullptr;
    const std::string_view name = info ? info->name : row.name;
    const std::string_view text = row.text.empty() && info ? info->designed_text : row.text;
    const bool input = info && info->kind == FieldKind::Input;

    TControl& control = std::visit(
        [&]<class C>(C* F::*ref) -> TControl& {
          C& created = CreateComponent<C>();
          this->*ref = &created;
          if constexpr (std::is_same_v<C, TGroupBox> || std::is_same_v<C, TLabel> ||
                        std::is_same_v<C, TCheckBox>) {
            created.SetCaption(text);
          }
          if constexpr (std::is_same_v<C, TEdit>) {
            created.SetText(text);
            created.SetReadOnly(info && info->kind == FieldKind::Result);
            if (info && info->handler) created.OnEditingDone = recalculate(info->handler);
            if (input) {
              created.OnKeyPress = [this](TObject* Sender, char& Key) {
                editKeyCheckNum(Sender, Key);
              };
            }
          }
          if constexpr (std::is_same_v<C, TCheckBox>) {
            if (info && info->handler) created.OnClick = recalculate(info->handler);
          }
          return created;
        },
        row.control);

    control.SetName(name);
    control.SetBounds(row.bounds.left, row.bounds.top, row.bounds.width, row.bounds.height);
    control.SetParent(row.parent ? *(this->*row.parent) : static_cast<TWinControl&>(*this));
    if (auto* group = dynamic_cast<TGroupBox*>(&control)) {
      group->SetClientSize(row.client.width, row.client.height);
    }
    if (auto* windowed = dynamic_cast<TWinControl*>(&control); windowed && row.tabOrder >= 0) {
      windowed->SetTabOrder(row.tabOrder);
    }
    control.SetHint(row.hint);
    control.SetShowHint(row.showHint);
    ApplyLook(control, input ? Yellow : row.look);
    if (row.field) fields_[static_cast<std::size_t>(*row.field)] = &control;
  }

  // Accessible names, "<group>: <row label>, <column>", once every label has its caption.
  // A box without a row label is named by its hint, the check box by its caption; a label of
  // the field set by its hint, followed by the number it shows. Without an accessibility
  // implementation nothing reads them.
  if (AccessibilityActive()) NameForAccessibility();
  LayoutLoaded();
}

void TTarvel_Form::NameForAccessibility() {
  for (const Row& row : kLayout) {
    if (!row.field && !std::holds_alternative<TEdit * F::*>(row.control)) continue;
    TControl& control =
        *std::visit([this](auto ref) -> TControl* { return this->*ref; }, row.control);
    Spoken spoken{.group = row.parent ? (this->*row.parent)->Caption() : std::string(), .item = {}};
    std::string name = spoken.GroupPrefix();
    if (row.rowLabel) {
      TLabel& label = *(this->*row.rowLabel);
      spoken.item = label.Caption();
      name += spoken.item;
      control.SetAccessibleLabel(label);
    } else {
      spoken.item = row.hint.empty() ? row.text : row.hint;
      name += spoken.item;
    }
    if (row.column) {
      const std::string column = (this->*row.column)->Caption();
      name += ", " + column;
      spoken.item += " " + column;
    }
    if (row.field) {
      spoken_[static_cast<std::size_t>(*row.field)] = spoken;
      if (Info(*row.field).kind == FieldKind::Label) name.append(" ").append(Text(*row.field));
    }
    control.SetAccessibleName(name);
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
      const Spoken& spoken = spoken_[static_cast<std::size_t>(f)];
      label.SetAccessibleName(spoken.GroupPrefix() + spoken.item + " " + std::string(text));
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
  const std::string* group = nullptr;
  for (const Field f : changed_) {
    const Spoken& spoken = spoken_[static_cast<std::size_t>(f)];
    if (group != nullptr && *group == spoken.group) {
      said += ", ";
    } else {
      if (group != nullptr) said += ". ";
      group = &spoken.group;
      said += spoken.GroupPrefix();
    }
    said += spoken.item + " " + Text(f);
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
