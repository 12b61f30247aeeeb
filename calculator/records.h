// SPDX-License-Identifier: GPL-3.0-or-later
// The values the calculations keep from one run to the next.
#pragma once

#include "extended.h"

// Nicotine base; written by PNIKCALC only.
struct TnikRec {
  Extended BASECONZ;  // mg/ml, strength of the base
  Extended CONZDEST;  // mg/ml, wanted strength of the liquid, never above BASECONZ
  Extended BASEPG;    // %, PG share of the base
  Extended PGDEST;    // % of the liquid, PG the base brings in
  Extended BASEVG;    // %, 100 - BASEPG
  Extended VGDEST;    // % of the liquid, VG the base brings in
  Extended RELCONZ;   // fraction, share of the base in the liquid
};

// Flavour; written by PFLVCALC only.
struct TflvRec {
  Extended CONZ;    // fraction, share of the flavour in the liquid
  Extended BASEPG;  // %, PG share of the flavour
  Extended PGDEST;  // % of the liquid
  Extended BASEVG;  // %, 100 - BASEPG
  Extended VGDEST;  // % of the liquid
};

// Null base; written by PNULLCALC only.
struct TnullRec {
  Extended BASEPG;      // %, PG share of the PG and VG liquids
  Extended PARTPG;      // %, pure PG in the null base
  Extended BASEVG;      // %, 100 - BASEPG
  Extended PARTVG;      // %, pure VG in the null base
  Extended BASEPGQUAL;  // %, purity of the PG
  Extended BASEVGQUAL;  // %, purity of the VG
  Extended BASEFLOW;    // %, wanted thinner share
  Extended PARTFLOW;    // fraction, thinner in the null base; may exceed 1
  Extended BASEMIX;     // ml of null base to mix
};

// Final mix; written by PMIXCALC only.
struct TmixRec {
  Extended BASEMIX;   // ml of liquid to make
  Extended PARTNIK;   // ml of nicotine base
  Extended PARTFLV;   // ml of flavour
  Extended PARTNULL;  // ml of null base
};

// One of each for the whole run, zero at start and never reset.
extern TnikRec NIKREC;
extern TflvRec FLVREC;
extern TnullRec NULLREC;
extern TmixRec MIXREC;
