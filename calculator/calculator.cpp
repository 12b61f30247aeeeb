// SPDX-License-Identifier: GPL-3.0-or-later
// Steps N1 to N15 of the null-base calculation are those stated in calculator.h.
#include "calculator.h"

#include "conversions.h"
#include "records.h"

using enum Field;

// PMIXCALC must come last because it reads the records the other three fill. Those three read only
// their own records, so their order among themselves does not affect the numbers.
void TTarvelCalc::FullChain() {
  PNIKCALC();
  PFLVCALC();
  PNULLCALC();
  PMIXCALC();
}

void TTarvelCalc::FormCreate(TObject*) { FullChain(); }

void TTarvelCalc::FormShow(TObject*) { FullChain(); }

// Recalculates one record and then the mix. The flavour and null-base shares come from the records
// as earlier runs left them, so a full chain has to have run first.
void TTarvelCalc::nikCalc(TObject*) {
  PNIKCALC();
  PMIXCALC();
}

void TTarvelCalc::flvCalc(TObject*) {
  PFLVCALC();
  PMIXCALC();
}

void TTarvelCalc::nullCalc(TObject*) {
  PNULLCALC();
  PMIXCALC();
}

void TTarvelCalc::eMixAmtEditingDone(TObject*) { PMIXCALC(); }

// Maps an input to the handler that redoes only what depends on it. Any field not listed, such as
// a result box, gets a null handler, which the caller has to expect.
NotifyHandler TTarvelCalc::HandlerOf(Field f) {
  switch (f) {
    case eNikBaseConz:
    case eNikBaseConzDest:
    case eNikBasePG:
      return &TTarvelCalc::nikCalc;
    case eFlvPG:
    case eFlvConz:
      return &TTarvelCalc::flvCalc;
    case eNullBasePG:
    case eNullBasePGQual:
    case eNullBaseVGQual:
    case eNullBaseFlow:
    case eNullBaseMix:
    case cbNullCan:
      return &TTarvelCalc::nullCalc;
    case eMixAmt:
      return &TTarvelCalc::eMixAmtEditingDone;
    default:
      return nullptr;
  }
}

// An exception from the conversion is not caught here: the rest of the chain is skipped, and boxes
// already written keep their new text.
Extended TTarvelCalc::Read(Field f) const { return conversions_.StrToFloat(fields_.Text(f)); }

std::string TTarvelCalc::ThreeDigitText(Extended value) const {
  return conversions_.FloatToStrF(value, ffGeneral, 3, 0);
}

void TTarvelCalc::ReadPercent(Field f, Extended& value) {
  // Stored before the limit, so a failing later step leaves the read value in place.
  value = Read(f);
  // The box is rewritten only when the limit applies: 120 becomes 100 and -5 becomes 0, while text
  // within 0 to 100 stays as typed.
  if (value > 100) {
    value = 100;
    fields_.SetText(f, conversions_.FloatToStr(value));
  } else if (value < 0) {
    value = 0;
    fields_.SetText(f, conversions_.FloatToStr(value));
  }
}

void TTarvelCalc::PNIKCALC() {
  TnikRec& r = NIKREC;
  ReadPercent(eNikBasePG, r.BASEPG);
  r.BASEVG = 100 - r.BASEPG;
  fields_.SetText(eNikBaseVG, conversions_.FloatToStr(r.BASEVG));
  r.BASECONZ = Read(eNikBaseConz);
  r.CONZDEST = Read(eNikBaseConzDest);
  // The wanted strength cannot exceed the base's.
  if (r.CONZDEST > r.BASECONZ) {
    r.CONZDEST = r.BASECONZ;
    fields_.SetText(eNikBaseConzDest, conversions_.FloatToStr(r.CONZDEST));
  }
  // A fraction, not a percentage, and PMIXCALC relies on that. A base of 20 thinned to 6 gives
  // 0.3, shown as 30 in eNikVol, with 70 left for lFlvMax.
  r.RELCONZ = r.CONZDEST / r.BASECONZ;
  r.PGDEST = r.RELCONZ * r.BASEPG;
  fields_.SetText(eNikBasePGDest, ThreeDigitText(r.PGDEST));
  r.VGDEST = r.RELCONZ * r.BASEVG;
  fields_.SetText(eNikBaseVGDest, ThreeDigitText(r.VGDEST));
  fields_.SetText(eNikVol, ThreeDigitText(100 * r.RELCONZ));
  const Extended rest = 1 - r.RELCONZ;
  fields_.SetText(lFlvMax, ThreeDigitText(rest * 100));
}

void TTarvelCalc::PFLVCALC() {
  TflvRec& r = FLVREC;
  ReadPercent(eFlvPG, r.BASEPG);
  r.BASEVG = 100 - r.BASEPG;
  fields_.SetText(eFlvVG, conversions_.FloatToStr(r.BASEVG));
  // CONZ holds the percentage only until it is divided in place.
  ReadPercent(eFlvConz, r.CONZ);
  // From here on a fraction, as PMIXCALC expects: 7.5 becomes 0.075.
  r.CONZ = r.CONZ / 100;
  r.PGDEST = r.CONZ * r.BASEPG;
  fields_.SetText(eFlvPGDest, ThreeDigitText(r.PGDEST));
  r.VGDEST = r.CONZ * r.BASEVG;
  fields_.SetText(eFlvVGDest, ThreeDigitText(r.VGDEST));
}

void TTarvelCalc::PNULLCALC() {
  TnullRec& r = NULLREC;
  // N1.
  const bool canister = fields_.Checked(cbNullCan);
  for (const Field f : kFields) {
    if (ControlOf(f).hideable) fields_.SetVisible(f, !canister);
  }
  // Must precede the read of eNullBaseMix below, so that the amounts come out as 0. The amount
  // typed before is overwritten, and clearing the box does not bring it back.
  if (canister) fields_.SetText(eNullBaseMix, "0");
  // N2 to N7; the hidden boxes go on being written and read.
  ReadPercent(eNullBasePG, r.BASEPG);
  r.BASEVG = 100 - r.BASEPG;
  fields_.SetText(eNullBaseVG, conversions_.FloatToStr(r.BASEVG));
  ReadPercent(eNullBasePGQual, r.BASEPGQUAL);
  ReadPercent(eNullBaseVGQual, r.BASEVGQUAL);
  ReadPercent(eNullBaseFlow, r.BASEFLOW);
  r.PARTFLOW = r.BASEFLOW / 100;
  // N8.
  if (!canister) {
    // Both factors are percentages, hence the 10000. With purities of 99.5, 70 PG, 30 VG and a
    // flow of 5, PARTFLOW goes from 0.05 to 0.0535 and then to 0.055.
    r.PARTFLOW = ((100 - r.BASEPGQUAL) * r.BASEPG) / 10000 + r.PARTFLOW;
    r.PARTFLOW = ((100 - r.BASEVGQUAL) * r.BASEVG) / 10000 + r.PARTFLOW;
  }
  // N9.
  fields_.SetText(eNullFlow, conversions_.FloatToStr(100 * r.PARTFLOW));
  // N10 and N11.
  r.PARTPG = canister ? r.BASEPG : (1 - r.PARTFLOW) * r.BASEPG;
  fields_.SetText(eNullPG, ThreeDigitText(r.PARTPG));
  // With the canister the flow comes out of the VG alone: 70 PG and a flow of 5 leave 25.
  // Otherwise both parts shrink alike, here to 66.15 and 28.35, which with 5.5 flow make 100.
  r.PARTVG = canister ? (100 - r.BASEPG) - r.BASEFLOW : (1 - r.PARTFLOW) * r.BASEVG;
  fields_.SetText(eNullVG, ThreeDigitText(r.PARTVG));
  // N12 to N15.
  r.BASEMIX = Read(eNullBaseMix);
  // The amounts use BASEFLOW, not PARTFLOW, so the purities do not enter. 250 at 70 PG and a flow
  // of 5 gives 166.25, 71.25 and 12.5, together 250.
  Extended TMPFLOAT1 = (((r.BASEPG * r.BASEMIX) / 100) * (100 - r.BASEFLOW)) / 100;
  fields_.SetText(eNullMixPG, ThreeDigitText(TMPFLOAT1));
  TMPFLOAT1 = (((r.BASEVG * r.BASEMIX) / 100) * (100 - r.BASEFLOW)) / 100;
  fields_.SetText(eNullMixVG, ThreeDigitText(TMPFLOAT1));
  TMPFLOAT1 = (r.BASEFLOW * r.BASEMIX) / 100;
  fields_.SetText(eNullMixFlow, ThreeDigitText(TMPFLOAT1));
}

void TTarvelCalc::PMIXCALC() {
  TmixRec& r = MIXREC;
  const TnikRec& nik = NIKREC;
  const TflvRec& flv = FLVREC;
  const TnullRec& null = NULLREC;
  r.BASEMIX = Read(eMixAmt);
  r.PARTNIK = nik.RELCONZ * r.BASEMIX;
  fields_.SetText(eMixNik, ThreeDigitText(r.PARTNIK));
  r.PARTFLV = flv.CONZ * r.BASEMIX;
  fields_.SetText(eMixFlv, ThreeDigitText(r.PARTFLV));
  // The null base fills what the other two leave: of 30, shares of 0.3 and 0.075 take 9 and 2.25,
  // leaving 18.75.
  r.PARTNULL = (r.BASEMIX - r.PARTNIK) - r.PARTFLV;
  fields_.SetText(eMixNull, ThreeDigitText(r.PARTNULL));
  // The null base's share of the liquid is formed afresh for each content, so the three
  // percentages do not depend on the amount.
  Extended TMPFLOATPG = (nik.RELCONZ * nik.BASEPG) + (flv.CONZ * flv.BASEPG);
  // PARTPG and PARTVG are percentages, so the result is one too: 0.625 * 66.15 + 21 is about
  // 62.34.
  TMPFLOATPG = ((1 - (flv.CONZ + nik.RELCONZ)) * null.PARTPG) + TMPFLOATPG;
  fields_.SetText(eMixPG, ThreeDigitText(TMPFLOATPG));
  Extended TMPFLOATVG = (nik.RELCONZ * nik.BASEVG) + (flv.CONZ * flv.BASEVG);
  TMPFLOATVG = ((1 - (flv.CONZ + nik.RELCONZ)) * null.PARTVG) + TMPFLOATVG;
  fields_.SetText(eMixVG, ThreeDigitText(TMPFLOATVG));
  // PARTFLOW is a fraction, unlike PARTPG and PARTVG, hence the final factor of 100.
  const Extended TMPFLOATFLOW = ((1 - (flv.CONZ + nik.RELCONZ)) * null.PARTFLOW) * 100;
  fields_.SetText(eMixFlow, ThreeDigitText(TMPFLOATFLOW));
}
