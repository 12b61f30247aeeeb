// SPDX-License-Identifier: GPL-3.0-or-later
/* The yardstick for Tarvel's start-up: the same window built straight on GTK 2 in C, with no
 * calculator and no event handlers. It has the same controls (4 frames, 50 labels, 34 entries,
 * the check box and the status bar) at the same fixed positions, with the same fonts, colours,
 * tooltips, designed texts and tab order, and the same dialog frame.
 *
 * Its one reaction: Enter released in an entry reads that entry with strtold and sets the 20
 * read-only boxes with snprintf, then selects the entry's text. That is the floor for one
 * recalculation. */
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>

// Builds a GTK 2 window from one static table and then runs the main loop. The walk in main takes
// the rows in table order, has Build make a widget of each and puts it in the window's own fixed
// area or in a frame's. Build also fills the shared arrays of client areas and read-only boxes as
// it goes, so a frame's row must come before the rows of its children. The focus chains are set
// after the walk because they look the widgets up by table index. From then on the key handler
// rewrites the read-only boxes.
enum Kind { kFrame, kLabel, kEntry, kCheck, kStatus };
// Build applies the look once the widget exists. kGroupFont adds nothing at that point, since the
// frame case styles its caption itself, and kRightToLeft is looked at again in main to place the
// widget.
enum Look { kPlain, kGroupFont, kYellow, kYellowBlue, kBlue, kPurple, kRightToLeft };

// The macros below fill this struct by position, so a field added or moved here has to be added or
// moved in each of them and in the rows written out by hand.
struct Control {
  enum Kind kind;
  int parent; /* index of the frame, or -1 for the window */
  // The position counts from the parent's client area. Labels keep their natural size, and entries
  // take only the width from here, so their height of 21 is not applied.
  int left, top, width, height;
  const char* text;
  const char* tooltip; /* shown hints only */
  enum Look look;
  int read_only;
  // For a frame this is also its index in clients, so it has to equal the constant its children
  // name as their parent.
  int tab_order; /* within the parent; -1: never takes the focus */
  // Filled in for frames only; the difference from the outer height decides how tall the caption
  // is made.
  int client_width, client_height;
};

/* The versions of clang-format lay out a braced list in a macro differently. */
/* clang-format off */
#define FRAME(l, t, w, h, text, cw, ch, tab) \
  { kFrame, -1, l, t, w, h, text, NULL, kGroupFont, 0, tab, cw, ch }
#define LABEL(p, l, t, w, h, text, look) \
  { kLabel, p, l, t, w, h, text, NULL, look, 0, -1, 0, 0 }
#define TIPLABEL(p, l, t, w, h, text, tip) \
  { kLabel, p, l, t, w, h, text, tip, kPlain, 0, -1, 0, 0 }
#define INPUT(p, l, t, w, text, tip, look, tab) \
  { kEntry, p, l, t, w, 21, text, tip, look, 0, tab, 0, 0 }
// The read_only flag of 1 makes Build add the box to results, so each use of this macro takes one
// slot there.
#define RESULT(p, l, t, w, tip, tab) \
  { kEntry, p, l, t, w, 21, "0", tip, kPlain, 1, tab, 0, 0 }
/* clang-format on */

enum { kNik = 0, kFlv = 1, kNull = 2, kMix = 3 };

// The first four rows are the frames, in the order of kNik to kMix. SetFocusChain compares a
// child's parent number with these constants, and main uses the same number to find the client
// area.
static const struct Control kControls[] = {
    FRAME(8, 16, 296, 160, "Nikotin", 292, 123, 0),
    FRAME(304, 16, 266, 160, "Aroma", 262, 123, 1),
    FRAME(8, 177, 296, 295, "Nuller", 292, 258, 2),
    FRAME(304, 177, 265, 295, "Mix", 261, 258, 3),
    LABEL(-1, 8, 480, 234, 15, "Tarvel-Entwickler \xc2\xb7 Revision 1.0", kPurple),
    {kStatus, -1, 0, 498, 577, 19, NULL, NULL, kPlain, 0, -1, 0, 0},

    LABEL(kNik, 165, 0, 35, 15, "Basis", kBlue),
    LABEL(kNik, 8, 24, 133, 15, "Konzentration mg/ml", kPlain),
    LABEL(kNik, 8, 48, 92, 15, "PG Anteil in %", kPlain),
    LABEL(kNik, 8, 72, 93, 15, "VG Anteil in %", kPlain),
    LABEL(kNik, 224, 0, 25, 15, "Ziel", kBlue),
    INPUT(kNik, 165, 24, 59, "20", NULL, kYellow, 0),
    INPUT(kNik, 165, 48, 59, "100", NULL, kYellow, 1),
    RESULT(kNik, 165, 72, 59, NULL, 2),
    INPUT(kNik, 224, 24, 59, "0", NULL, kYellow, 3),
    RESULT(kNik, 224, 48, 59, NULL, 4),
    RESULT(kNik, 224, 72, 59, NULL, 5),
    LABEL(kNik, 8, 96, 176, 15, "Nikotin Basis Volumen in %", kPlain),
    RESULT(kNik, 224, 96, 59, NULL, 6),

    LABEL(kFlv, 8, 24, 105, 15, "Konzentration %", kPlain),
    INPUT(kFlv, 195, 24, 45, "0", NULL, kYellow, 0),
    LABEL(kFlv, 8, 48, 92, 15, "PG Anteil in %", kPlain),
    INPUT(kFlv, 136, 48, 59, "100", NULL, kYellow, 1),
    LABEL(kFlv, 8, 70, 93, 15, "VG Anteil in %", kPlain),
    RESULT(kFlv, 136, 72, 59, NULL, 2),
    LABEL(kFlv, 136, 0, 35, 15, "Basis", kBlue),
    LABEL(kFlv, 192, 0, 25, 15, "Ziel", kBlue),
    TIPLABEL(kFlv, 136, 24, 20, 15, "0.0", "Max. Aroma"),
    RESULT(kFlv, 195, 48, 45, NULL, 3),
    RESULT(kFlv, 195, 72, 45, NULL, 4),
    INPUT(kFlv, 8, 96, 243, "Brand", "Marke und Typ des Aromas", kYellowBlue, 5),

    LABEL(kNull, 9, 24, 92, 15, "PG Anteil in %", kPlain),
    LABEL(kNull, 9, 48, 93, 15, "VG Anteil in %", kPlain),
    LABEL(kNull, 8, 72, 106, 15, "PG Qualit\xc3\xa4t in %", kPlain),
    INPUT(kNull, 166, 24, 59, "100", "Anteil PG aus Kanister", kYellow, 0),
    RESULT(kNull, 166, 48, 59, "VG aus Kanister berechnet", 1),
    INPUT(kNull, 165, 72, 59, "100", "Qualit\xc3\xa4t von PG", kYellow, 2),
    LABEL(kNull, 165, 0, 35, 15, "Basis", kBlue),
    LABEL(kNull, 9, 96, 107, 15, "VG Qualit\xc3\xa4t in %", kPlain),
    INPUT(kNull, 165, 96, 59, "100", "Qualit\xc3\xa4t von VG", kYellow, 3),
    LABEL(kNull, 8, 120, 103, 15, "Flussmittel in %", kPlain),
    INPUT(kNull, 165, 120, 59, "0", "Sollwert Flussmittel im Endvolumen, Wasser, Vodka...", kYellow,
          4),
    LABEL(kNull, 224, 0, 46, 15, "Anteile", kBlue),
    RESULT(kNull, 224, 24, 59, "Reines PG", 5),
    RESULT(kNull, 224, 48, 59, "Reines VG", 6),
    RESULT(kNull, 224, 120, 59, "Berechnung aus Flussm. und Qualit\xc3\xa4t", 7),
    LABEL(kNull, 9, 168, 121, 15, "Menge Nuller in ml", kPlain),
    INPUT(kNull, 165, 168, 59, "0", "Herzustellende Menge", kYellow, 8),
    RESULT(kNull, 224, 192, 59, "PG in ml", 9),
    LABEL(kNull, 8, 192, 96, 15, "PG Nuller in ml", kPlain),
    LABEL(kNull, 9, 216, 97, 15, "VG Nuller in ml", kPlain),
    RESULT(kNull, 224, 216, 59, "VG in ml", 10),
    LABEL(kNull, 8, 240, 107, 15, "Flussmittel in ml", kPlain),
    RESULT(kNull, 224, 240, 59, "Flussmittel in ml", 11),
    LABEL(kNull, 9, 144, 61, 15, "Mischung", kBlue),
    {kCheck, kNull, 9, -5, 143, 26, "PVG Kanisterware", NULL, kRightToLeft, 0, 12, 0, 0},

    LABEL(kMix, 8, 6, 79, 15, "Menge in ml", kPlain),
    INPUT(kMix, 136, 6, 59, "100", "Herzustellende Gesamtmenge", kYellow, 0),
    LABEL(kMix, 8, 30, 81, 15, "Nikotin in ml", kPlain),
    RESULT(kMix, 136, 30, 59, "Anteil Nikotin", 1),
    LABEL(kMix, 8, 54, 78, 15, "Aroma in ml", kPlain),
    RESULT(kMix, 136, 54, 59, "Anteil Aroma", 2),
    LABEL(kMix, 8, 78, 74, 15, "Nuller in ml", kPlain),
    RESULT(kMix, 136, 78, 59, "Anteil Nuller", 3),
    RESULT(kMix, 136, 122, 59, "Gesamt PG", 4),
    RESULT(kMix, 136, 144, 59, "Gesamt VG", 5),
    RESULT(kMix, 136, 168, 59, "Gesamt Fluss", 6),
    LABEL(kMix, 8, 122, 104, 15, "PG Gesamt in %", kPlain),
    LABEL(kMix, 8, 144, 105, 15, "VG Gesamt in %", kPlain),
    LABEL(kMix, 8, 168, 119, 15, "Fluss Gesamt in %", kPlain),
    LABEL(kMix, 8, 102, 100, 15, "Anteile Gesamt", kBlue),
};

#define COUNT (sizeof kControls / sizeof kControls[0])

static GtkWidget* widgets[COUNT]; /* what the parent holds */
static GtkWidget* clients[4];     /* the frames' client areas */
// The 20 slots match the 20 RESULT rows exactly. Build does not check the bound, so another such
// row needs a larger array.
static GtkWidget* results[20];    /* the read-only boxes */
static int result_count;

// GdkColor has 16 bits a channel. Multiplying by 0x101 repeats the byte in both halves, so 255
// becomes 65535 and 128 becomes 0x8080.
static GdkColor Rgb(int red, int green, int blue) {
  GdkColor color = {0, (guint16)(red * 0x101), (guint16)(green * 0x101), (guint16)(blue * 0x101)};
  return color;
}

// An entry draws its content in the style's text colour, while labels use the foreground colour,
// hence the two calls.
static void SetTextColour(GtkWidget* widget, GdkColor colour) {
  if (GTK_IS_ENTRY(widget)) {
    gtk_widget_modify_text(widget, GTK_STATE_NORMAL, &colour);
  } else {
    gtk_widget_modify_fg(widget, GTK_STATE_NORMAL, &colour);
  }
}

// Read-only boxes have this handler too, so the number is taken before the loop overwrites them. A
// text that does not start with a number, such as "Brand", reads as 0 and sets every result to
// "0".
static gboolean OnKeyRelease(GtkWidget* entry, GdkEventKey* event, gpointer unused) {
  (void)unused;
  if (event->keyval != GDK_Return && event->keyval != GDK_KP_Enter) return FALSE;
  const long double value = strtold(gtk_entry_get_text(GTK_ENTRY(entry)), NULL);
  for (int i = 0; i < result_count; ++i) {
    char text[64];
    // The factor differs from box to box and the seventh makes most results fractions: an input of
    // 20 gives 20 * 1 / 7, written "2.86", in the first box and 20 * 20 / 7, written "57.1", in
    // the last.
    snprintf(text, sizeof text, "%.3Lg", value * (long double)(i + 1) / 7.0L);
    gtk_entry_set_text(GTK_ENTRY(results[i]), text);
  }
  gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
  // FALSE lets the entry's own handling of the key go on.
  return FALSE;
}

// Runs on "realize" because the GdkWindow does not exist before it, and the hints should be set
// before the window is mapped.
static void OnRealize(GtkWidget* window, gpointer unused) {
  (void)unused;
  GdkWindow* frame = gtk_widget_get_window(window);
  // Maximising and the resize handles are left out here, and resizing and maximising again in the
  // functions below.
  gdk_window_set_decorations(frame, (GdkWMDecoration)(GDK_DECOR_BORDER | GDK_DECOR_TITLE |
                                                      GDK_DECOR_MENU | GDK_DECOR_MINIMIZE));
  gdk_window_set_functions(frame,
                           (GdkWMFunction)(GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE));
}

// Returns the widget without a parent; main places it. A frame also registers its client area and
// a read-only entry registers itself, so calling this twice for one row would use up a second slot
// in results.
static GtkWidget* Build(const struct Control* c) {
  GtkWidget* widget = NULL;
  switch (c->kind) {
    case kFrame: {
      widget = gtk_frame_new(NULL);
      GtkWidget* caption = gtk_label_new(c->text);
      gtk_frame_set_label_widget(GTK_FRAME(widget), caption);
      PangoFontDescription* font = pango_font_description_new();
      // An absolute size is in device units, so the caption is 17 pixels high whatever the
      // screen's resolution setting.
      pango_font_description_set_absolute_size(font, 17 * PANGO_SCALE);
      pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
      gtk_widget_modify_font(caption, font);
      pango_font_description_free(font);
      SetTextColour(caption, Rgb(0, 0, 255));
      // The style must be in place before ythickness is read from it in the next step.
      gtk_widget_ensure_style(widget);
      // The caption fills what the client area and the bottom border leave of the height. For the
      // first frame that is 160 - 123 = 37 pixels less the border's thickness, which puts the
      // children at their designed height.
      gtk_widget_set_size_request(caption, -1,
                                  c->height - c->client_height - widget->style->ythickness);
      GtkWidget* client = gtk_fixed_new();
      gtk_widget_set_size_request(client, c->client_width, c->client_height);
      gtk_container_add(GTK_CONTAINER(widget), client);
      clients[c->tab_order] = client;
      gtk_widget_set_size_request(widget, c->width, c->height);
      break;
    }
    case kLabel:
      widget = gtk_label_new(c->text);
      break;
    case kEntry:
      widget = gtk_entry_new();
      gtk_entry_set_text(GTK_ENTRY(widget), c->text);
      gtk_widget_set_size_request(widget, c->width, -1);
      if (c->read_only) {
        // The box can still take the focus and receive keys, which is why it has a tab order and
        // the handler below.
        gtk_editable_set_editable(GTK_EDITABLE(widget), FALSE);
        results[result_count++] = widget;
      }
      g_signal_connect(widget, "key-release-event", G_CALLBACK(OnKeyRelease), NULL);
      break;
    case kCheck:
      widget = gtk_check_button_new_with_label(c->text);
      gtk_widget_set_size_request(widget, -1, c->height);
      break;
    case kStatus:
      widget = gtk_statusbar_new();
      gtk_statusbar_set_has_resize_grip(GTK_STATUSBAR(widget), FALSE);
      gtk_widget_set_size_request(widget, c->width, c->height);
      break;
  }
  if (c->tooltip != NULL) gtk_widget_set_tooltip_text(widget, c->tooltip);
  switch (c->look) {
    case kYellowBlue:
      SetTextColour(widget, Rgb(0, 0, 255));
      /* fall through */
    case kYellow: {
      GdkColor yellow = Rgb(255, 255, 0);
      // The base colour is the background behind an entry's text.
      gtk_widget_modify_base(widget, GTK_STATE_NORMAL, &yellow);
      break;
    }
    case kBlue:
      SetTextColour(widget, Rgb(0, 0, 255));
      break;
    case kPurple:
      SetTextColour(widget, Rgb(128, 0, 128));
      break;
    case kRightToLeft:
      gtk_widget_set_direction(widget, GTK_TEXT_DIR_RTL);
      // A direction set on the button does not pass to its child, so the label inside is given its
      // own.
      gtk_widget_set_direction(gtk_bin_get_child(GTK_BIN(widget)), GTK_TEXT_DIR_RTL);
      break;
    case kPlain:
    case kGroupFont:
      break;
  }
  return widget;
}

/* The focus goes through each container's controls in their tab order. */
static void SetFocusChain(GtkWidget* container, int parent) {
  // Scans the whole table once per tab position, which sorts the chain without a separate step.
  // The highest position in use is 12, and a control numbered 16 or more would be left out.
  GList* chain = NULL;
  for (int order = 0; order < 16; ++order) {
    for (size_t i = 0; i < COUNT; ++i) {
      if (kControls[i].parent == parent && kControls[i].tab_order == order &&
          kControls[i].kind != kLabel && kControls[i].kind != kStatus) {
        chain = g_list_append(chain, widgets[i]);
      }
    }
  }
  // The container keeps its own copy of the list, so this one is freed right after; the widgets
  // are not affected.
  gtk_container_set_focus_chain(GTK_CONTAINER(container), chain);
  g_list_free(chain);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Tarvel");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  g_signal_connect(window, "realize", G_CALLBACK(OnRealize), NULL);
  g_signal_connect(window, "delete-event", G_CALLBACK(gtk_main_quit), NULL);
  GtkWidget* client = gtk_fixed_new();
  // As the window cannot be resized, it takes its size from this request.
  gtk_widget_set_size_request(client, 577, 517);
  gtk_container_add(GTK_CONTAINER(window), client);

  for (size_t i = 0; i < COUNT; ++i) {
    const struct Control* c = &kControls[i];
    widgets[i] = Build(c);
    // A parent of -1 means the window's own area; otherwise the frame's row has already been built
    // and its client area is there.
    GtkWidget* parent = c->parent < 0 ? client : clients[c->parent];
    int left = c->left;
    if (c->look == kRightToLeft) {
      /* Laid out right to left: the natural width ends where the designed width does. */
      GtkRequisition natural;
      gtk_widget_size_request(widgets[i], &natural);
      // Keeps the right edge fixed: with left 9 and width 143 it lies at 152, so a natural width
      // of 130 would move the left edge to 22.
      left = c->left + c->width - natural.width;
    }
    gtk_fixed_put(GTK_FIXED(parent), widgets[i], left, c->top);
  }
  SetFocusChain(client, -1);
  for (int frame = 0; frame < 4; ++frame) SetFocusChain(clients[frame], frame);

  // The contents are made visible while the window is still hidden, so that it appears complete,
  // and it is moved before it is shown.
  gtk_widget_show_all(client);
  gtk_window_move(GTK_WINDOW(window), 1068, 127);
  /* Showing the window puts the focus on the first box of the tab order. */
  gtk_widget_show(window);
  gtk_main();
  return 0;
}
