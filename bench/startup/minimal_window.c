// SPDX-License-Identifier: GPL-3.0-or-later
/* The yardstick for Tarvel's start-up: the same window built straight on GTK 2 in C, with no
 * calculator and no event handlers. Its rows are generated from the window's design
 * (yardstick_rows.cpp): the same controls at the same fixed positions, with the same fonts,
 * colours, tooltips, designed texts and tab order, and the same caption, place, size and dialog
 * frame.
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

struct Control {
  enum Kind kind;
  int parent; /* the tab order of its frame, or -1 for the window */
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

/* The window's rows, generated from its design: the controls, and the form's caption, place and
 * client size. */
#include "yardstick_rows.h"

static const struct Control kControls[] = {CONTROL_ROWS};

#define COUNT (sizeof kControls / sizeof kControls[0])

static GtkWidget* widgets[COUNT]; /* what the parent holds */
static GtkWidget* clients[COUNT]; /* the frames' client areas, by their tab order */
static GtkWidget* results[COUNT]; /* the read-only boxes */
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
  GList* chain = NULL;
  for (int order = 0; order < (int)COUNT; ++order) {
    for (size_t i = 0; i < COUNT; ++i) {
      if (kControls[i].parent == parent && kControls[i].tab_order == order &&
          kControls[i].kind != kLabel && kControls[i].kind != kStatus) {
        chain = g_list_append(chain, widgets[i]);
      }
    }
  }
  gtk_container_set_focus_chain(GTK_CONTAINER(container), chain);
  g_list_free(chain);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), FORM_CAPTION);
  if (FORM_DIALOG) {
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    g_signal_connect(window, "realize", G_CALLBACK(OnRealize), NULL);
  }
  g_signal_connect(window, "delete-event", G_CALLBACK(gtk_main_quit), NULL);
  GtkWidget* client = gtk_fixed_new();
  gtk_widget_set_size_request(client, FORM_CLIENT_WIDTH, FORM_CLIENT_HEIGHT);
  gtk_container_add(GTK_CONTAINER(window), client);

  for (size_t i = 0; i < COUNT; ++i) {
    const struct Control* c = &kControls[i];
    widgets[i] = Build(c);
    GtkWidget* parent = c->parent < 0 ? client : clients[c->parent];
    int left = c->left;
    if (c->look == kRightToLeft) {
      /* Laid out right to left: the natural width ends where the designed width does. */
      GtkRequisition natural;
      gtk_widget_size_request(widgets[i], &natural);
      left = c->left + c->width - natural.width;
    }
    gtk_fixed_put(GTK_FIXED(parent), widgets[i], left, c->top);
  }
  SetFocusChain(client, -1);
  for (size_t i = 0; i < COUNT; ++i) {
    if (kControls[i].kind == kFrame)
      SetFocusChain(clients[kControls[i].tab_order], kControls[i].tab_order);
  }

  gtk_widget_show_all(client);
  gtk_window_move(GTK_WINDOW(window), FORM_LEFT, FORM_TOP);
  /* Showing the window puts the focus on the first box of the tab order. */
  gtk_widget_show(window);
  gtk_main();
  return 0;
}
