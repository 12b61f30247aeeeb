#include "records.h"

TnikRec NIKREC{};
TflvRec FLVREC{};
TnullRec NULLREC{};
TmixRec MIXREC{};
