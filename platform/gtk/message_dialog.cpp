// SPDX-License-Identifier: GPL-3.0-or-later
#include <gdk/gdkx.h>

#include <string>

#include "widgetset.h"

namespace {
// Longer texts, wrapped, would make the dialog taller than a screen.
constexpr std::size_t kLongText = 4096;

int open_dialogs = 0;
// The X server's time when a dialog last closed; 0 before the first.
guint32 dialog_closed = 0;

// The accessibility implementation follows a widget's focus only once the widget's accessible
// object exists, and makes it when something first asks for it. Made before the dialog is
// shown, a screen reader hears the button that has the focus when the dialog opens; else it
// may be made only after the focus has arrived, and the focus then goes unreported.
void MakeAccessible(GtkWidget* widget, gpointer) noexcept {
  gtk_widget_get_accessible(widget);
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), &MakeAccessible, nullptr);
  }
}

// A screen reader says a dialog's name as it opens, and the labels in it that are not a
// control's. The message is a selectable label, which newer screen readers (Orca 50 and later)
// take for a control of its own and leave unsaid. So the dialog's name carries the message
// after the kind of message that GTK names it by ("Information: ..."); a screen reader that
// also reads the label leaves out a label whose text the name already holds.
void NameAfterText(GtkWidget* dialog, const std::string& text) {
  AtkObject* accessible = gtk_widget_get_accessible(dialog);
  const gchar* kind = atk_object_get_name(accessible);
  const std::string name =
      kind != nullptr && *kind != '\0' ? std::string(kind) + ": " + text : text;
  atk_object_set_name(accessible, name.c_str());
}
}  // namespace

gint RunMessageDialog(GtkMessageType type, const std::string& title, const std::string& text,
                      bool with_cancel) {
  // The text goes in as an argument, never as the format, and the dialog shows no markup.
  const WidgetHolder dialog(gtk_message_dialog_new(ShownMainWindow(), GTK_DIALOG_MODAL, type,
                                                   GTK_BUTTONS_NONE, "%s", text.c_str()));
  GtkDialog* box = GTK_DIALOG(dialog.get());
  UseApplicationIcon(dialog.get());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  GList* parts = gtk_container_get_children(
      GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box))));
  GtkLabel* label = GTK_LABEL(parts->data);
  g_list_free(parts);
  // A word longer than a line, such as a long number, wraps too: the dialog stays within
  // the screen.
  gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
  if (text.size() > kLongText) {
    // Too long even wrapped: each line is shortened in the middle on the screen; the label
    // still holds the whole text for copying and for assistive technology.
    gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_MIDDLE);
    gtk_label_set_max_width_chars(label, 100);
  }
  if (with_cancel) gtk_dialog_add_button(box, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
  GtkWidget* ok = gtk_dialog_add_button(box, GTK_STOCK_OK, GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(box, GTK_RESPONSE_OK);
  gtk_widget_grab_focus(ok);
  if (AccessibilityActive()) {
    MakeAccessible(dialog.get(), nullptr);
    NameAfterText(dialog.get(), text);
  }
  ++open_dialogs;
  const gint response = gtk_dialog_run(box);
  --open_dialogs;
  dialog_closed = gdk_x11_get_server_time(gtk_widget_get_window(dialog.get()));
  return response;
}

bool ModalDialogOpen() { return open_dialogs > 0; }

bool TypedBeforeDialogClosed(guint32 time) {
  // X times count milliseconds and wrap around.
  return dialog_closed != 0 && time != GDK_CURRENT_TIME &&
         static_cast<gint32>(time - dialog_closed) < 0;
}
