// SPDX-License-Identifier: GPL-3.0-or-later
/* watch: starts a GTK program on the X display in $DISPLAY and times it from the outside, through
 * the X server's own events. The program is not asked to help: it is started with exec and
 * watched like any client.
 *
 *   watch [-q QUIET_MS] [-t TIMEOUT_MS] [-s SIGNAL] [-m MAPS_FILE] [-r ROUNDS] [-b null|nik] [-v]
 * -- PROGRAM...
 *
 * Start-up. Before the fork the watcher selects the root window's structure events and asks the
 * Damage extension for a report of every rectangle drawn anywhere on the screen. The first
 * top-level window the program maps is its window; it counts as drawn at the last rectangle
 * drawn before the screen stays still for QUIET_MS. Then the program is idle: the watcher reads
 * its shared objects from /proc/PID/maps, and unless rounds follow it stops the program with
 * SIGNAL (KILL; TERM under callgrind, which then writes its counts) and takes CPU time and peak
 * resident memory from wait4.
 *
 * Recalculation (-r ROUNDS). The watcher gives the window the input focus, fills in the inputs
 * once with Tab and digits, moves to the box of the scenario (-b: "PG Anteil in %" of the null
 * base, or the nicotine target), and then per round types a new value, presses Enter, and
 * measures from the moment it sends the release of Enter (XTEST) to the last rectangle drawn
 * before the screen is still again.
 *
 * Output: one line of name=value pairs for the start-up (wall_ms until drawn, map_ms until the
 * window is mapped), and one "recalc" line per round; with -v every rectangle drawn goes to
 * standard error. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static int damage_event;
static pid_t child;
static Window window;
static long damage_count;
static double last_damage;
static double mapped;
static int verbose;

static double Now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static void Fail(const char* what) {
  fprintf(stderr, "watch: %s\n", what);
  if (child > 0) kill(child, SIGKILL);
  exit(2);
}

/* Handles every queued event. */
static void Drain(void) {
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    const double now = Now();
    if (event.type == damage_event + XDamageNotify) {
      if (window != None) {
        ++damage_count;
        last_damage = now;
        if (verbose) {
          const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
          fprintf(stderr, "damage %.3f ms: %dx%d+%d+%d\n", now, damage->area.width,
                  damage->area.height, damage->area.x, damage->area.y);
        }
      }
    } else if (event.type == MapNotify && window == None && !event.xmap.override_redirect) {
      window = event.xmap.window;
      mapped = now;
      last_damage = now;
    }
  }
}

/* Waits until the window exists and nothing has been drawn for `quiet` ms. Returns the time
 * of the last rectangle drawn. */
static double WaitStill(double quiet, double timeout) {
  const double start = Now();
  for (;;) {
    Drain();
    const double now = Now();
    if (window != None && damage_count > 0 && now - last_damage >= quiet) return last_damage;
    if (now - start > timeout) Fail("timed out waiting for the window to be drawn");
    int status;
    if (waitpid(child, &status, WNOHANG) == child) Fail("the program ended before it was drawn");
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    double wait = window != None && damage_count > 0 ? quiet - (now - last_damage) : 50;
    if (wait > 50) wait = 50;
    poll(&fd, 1, (int)wait + 1);
  }
}

static void Key(KeySym keysym, Bool press) {
  const KeyCode code = XKeysymToKeycode(display, keysym);
  if (code == 0) Fail("no key code for a key the scenario needs");
  XTestFakeKeyEvent(display, code, press, CurrentTime);
  XFlush(display);
}

static void Tap(KeySym keysym) {
  Key(keysym, True);
  Key(keysym, False);
}

static void Type(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) Tap(XK_0 + (KeySym)(*c - '0'));
}

static void Tabs(int count) {
  for (int i = 0; i < count; ++i) Tap(XK_Tab);
}

static void ShiftTabs(int count) {
  Key(XK_Shift_L, True);
  for (int i = 0; i < count; ++i) Tap(XK_Tab);
  Key(XK_Shift_L, False);
}

/* Nanoseconds the program has run on a processor so far. */
static long long RunTime(void) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/schedstat", (int)child);
  FILE* file = fopen(path, "r");
  long long ns = -1;
  if (file != NULL) {
    if (fscanf(file, "%lld", &ns) != 1) ns = -1;
    fclose(file);
  }
  return ns;
}

/* Counts the shared objects mapped into the program and copies their paths to `out`. */
static int SharedObjects(const char* out) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/maps", (int)child);
  FILE* maps = fopen(path, "r");
  if (maps == NULL) Fail("cannot read the program's maps");
  FILE* list = out != NULL ? fopen(out, "w") : NULL;
  char line[4096];
  char previous[4096] = "";
  int count = 0;
  while (fgets(line, sizeof line, maps) != NULL) {
    const char* file = strchr(line, '/');
    if (file == NULL || strstr(file, ".so") == NULL) continue;
    if (strcmp(file, previous) == 0) continue;
    /* The mappings of one object are adjacent; one object can be mapped in several runs. */
    snprintf(previous, sizeof previous, "%s", file);
    ++count;
    if (list != NULL) fputs(file, list);
  }
  fclose(maps);
  if (list != NULL) fclose(list);
  return count;
}

/* One recalculation: the release of Enter to the last rectangle it causes to be drawn. */
/* The box whose Enter is measured, and the two texts typed into it in turn. */
struct Scenario {
  const char* name;
  int back; /* Shift+Tabs from the amount of null base to the box */
  const char* texts[2];
};
static const struct Scenario kScenarios[] = {
    {"null", 8, {"70", "60"}}, /* "PG Anteil in %" of the null base: its chain and the mix */
    {"nik", 18, {"5", "6"}},   /* the nicotine target: its chain, the flavour limit and the mix */
};

static void Recalculate(const struct Scenario* scenario, int round, double quiet) {
  Type(scenario->texts[round % 2]);
  WaitStill(quiet, 10000);
  Key(XK_Return, True);
  WaitStill(quiet, 10000);
  const long before_count = damage_count;
  const long long before_cpu = RunTime();
  const double sent = Now();
  Key(XK_Return, False);
  /* The first rectangle can only come after the release was sent. */
  last_damage = sent;
  const double drawn = WaitStill(quiet, 10000);
  const long long cpu = RunTime() - before_cpu;
  printf("recalc round=%d wall_ms=%.3f cpu_ms=%.3f damage_events=%ld\n", round, drawn - sent,
         (double)cpu / 1e6, damage_count - before_count);
  fflush(stdout);
}

int main(int argc, char** argv) {
  double quiet = 300;
  double timeout = 60000;
  int stop_signal = SIGKILL;
  const char* maps_out = NULL;
  int rounds = 0;
  const struct Scenario* scenario = &kScenarios[0];
  int option;
  while ((option = getopt(argc, argv, "+q:t:s:m:r:b:v")) != -1) {
    switch (option) {
      case 'q':
        quiet = atof(optarg);
        break;
      case 't':
        timeout = atof(optarg);
        break;
      case 's':
        stop_signal = strcmp(optarg, "TERM") == 0 ? SIGTERM : SIGKILL;
        break;
      case 'm':
        maps_out = optarg;
        break;
      case 'r':
        rounds = atoi(optarg);
        break;
      case 'v':
        verbose = 1;
        break;
      case 'b':
        scenario = strcmp(optarg, "nik") == 0 ? &kScenarios[1] : &kScenarios[0];
        break;
      default:
        return 2;
    }
  }
  if (optind >= argc) {
    fprintf(stderr,
            "usage: watch [-q MS] [-t MS] [-s KILL|TERM] [-m FILE] [-r N] [-b null|nik] [-v] -- "
            "PROGRAM\n");
    return 2;
  }

  display = XOpenDisplay(NULL);
  if (display == NULL) Fail("cannot open the display");
  int damage_error;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) Fail("no Damage extension");
  int xtest_event, xtest_error, major, minor;
  if (!XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
    Fail("no XTEST extension");
  }
  const Window root = DefaultRootWindow(display);
  /* The pointer away from the window, so that no tooltip comes up. */
  XWarpPointer(display, None, root, 0, 0, 0, 0, 0, 0);
  XSelectInput(display, root, SubstructureNotifyMask);
  XDamageCreate(display, root, XDamageReportRawRectangles);
  XSync(display, False);
  Drain();

  const double start = Now();
  child = fork();
  if (child < 0) Fail("fork failed");
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[optind], argv + optind);
    _exit(127);
  }
  const double drawn = WaitStill(quiet, timeout);
  const int objects = SharedObjects(maps_out);
  const long startup_damage = damage_count;

  if (rounds > 0) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    WaitStill(quiet, 10000);
    /* From "Konzentration mg/ml" through the other inputs (a nicotine target, a flavour share,
     * the purities, a thinner and an amount, so that the chains change most of their results),
     * then back to the scenario's box. */
    Tabs(3);
    Type("6");
    Tabs(4);
    Type("10");
    Tabs(8);
    Type("90");
    Tabs(1);
    Type("95");
    Tabs(1);
    Type("10");
    Tabs(4);
    Type("50");
    ShiftTabs(scenario->back);
    WaitStill(quiet, 10000);
    for (int round = 0; round < rounds; ++round) Recalculate(scenario, round, quiet);
  }

  kill(child, stop_signal);
  int status;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) Fail("wait4 failed");
  const double cpu = (double)usage.ru_utime.tv_sec * 1e3 + (double)usage.ru_utime.tv_usec / 1e3 +
                     (double)usage.ru_stime.tv_sec * 1e3 + (double)usage.ru_stime.tv_usec / 1e3;
  printf(
      "startup wall_ms=%.3f map_ms=%.3f cpu_ms=%.3f maxrss_kb=%ld objects=%d "
      "damage_events=%ld\n",
      drawn - start, mapped - start, cpu, usage.ru_maxrss, objects, startup_damage);
  return 0;
}
