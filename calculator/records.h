// SPDX-License-Identifier: GPL-3.0-or-later
// The values the calculations keep from one run to the next.
#pragma once

// Nicotine base; written by PNIKCALC only.
struct TnikRec {
  long double BASECONZ;  // mg/ml, strength of the base
  long double CONZDEST;  // mg/ml, wanted strength of the liquid, never above BASECONZ
  long double BASEPG;    // %, PG share of the base
  long double PGDEST;    // % of the liquid, PG the base brings in
  long double BASEVG;    // %, 100 - BASEPG
  long double VGDEST;    // % of the liquid, VG the base brings in
  long double RELCONZ;   // fraction, share of the base in the liquid
};

// Flavour; written by PFLVCALC only.
struct TflvRec {
  long double CONZ;    // fraction, share of the flavour in the liquid
  long double BASEPG;  // %, PG share of the flavour
  long double PGDEST;  // % of the liquid
  long double BASEVG;  // %, 100 - BASEPG
  long double VGDEST;  // % of the liquid
};

// Null base; written by PNULLCALC only.
struct TnullRec {
  long double BASEPG;      // %, PG share of the PG and VG liquids
  long double PARTPG;      // %, pure PG in the null base
  long double BASEVG;      // %, 100 - BASEPG
  long double PARTVG;      // %, pure VG in the null base
  long double BASEPGQUAL;  // %, purity of the PG
  long double BASEVGQUAL;  // %, purity of the VG
  long double BASEFLOW;    // %, wanted thinner share
  long double PARTFLOW;    // fraction, thinner in the null base; may exceed 1
  long double BASEMIX;     // ml of null base to mix
};

// Final mix; written by PMIXCALC only.
struct TmixRec {
  long double BASEMIX;   // ml of liquid to make
  long double PARTNIK;   // ml of nicotine base
  long double PARTFLV;   // ml of flavour
  long double PARTNULL;  // ml of null base
};

// One of each for the whole run, zero at start and never reset.
extern TnikRec NIKREC;
extern TflvRec FLVREC;
extern TnullRec NULLREC;
extern TmixRec MIXREC;
