// The texts GTK and wx write themselves, under the user's locale: the Open and Save As choosers,
// the print dialog and a message box's buttons speak Japanese under ja_JP.UTF-8, read back from
// the dialogs' GTK widgets while they are shown; numbers stay in the C locale all the same.

// GTK first: the X11 headers the test support brings in define macros GTK's headers must not see.
#include "GtkPrintDialogSupport.h"

#include "app/GtkPrintHost.h"
#include "app/SaveAsDialog.h"
#include "app/WxImportDialogs.h"
#include "app/WxUserInteraction.h"
#include "view/PrintCommands.h"

#include "MainFrameTestSupport.h"
#include "support/UserLocaleScope.h"

#include <gtest/gtest.h>

#include <wx/numformatter.h>

#include <clocale>
#include <string>
#include <vector>

namespace toolkitTextsTest {

namespace {

using testsupport::CStepPlayer;
using testsupport::CUserLocaleScope;

// The shown GTK dialog of the type, or null.
GtkDialog* ShownDialog(GType type)
{
    GtkDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(w->data, type) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            found = GTK_DIALOG(w->data);
    g_list_free(windows);
    return found;
}

void CollectTexts(GtkWidget* widget, std::vector<std::string>& texts)
{
    if (GTK_IS_LABEL(widget) && gtk_widget_get_visible(widget))
        texts.emplace_back(gtk_label_get_text(GTK_LABEL(widget)));
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                CollectTexts(child, *static_cast<std::vector<std::string>*>(data));
            },
            &texts);
}

// What a dialog shows in words: its title, then the text of every visible label in it (its
// buttons' too), as shown: an access key's underscore is no character of it.
struct DialogTexts {
    std::string title;
    std::vector<std::string> labels;

    bool Shows(const std::string& text) const
    {
        return std::find(labels.begin(), labels.end(), text) != labels.end();
    }
    std::string Listed() const
    {
        std::string listed = "title \"" + title + "\"; labels:";
        for (const std::string& label : labels)
            listed += " \"" + label + "\"";
        return listed;
    }
};

DialogTexts TextsOf(GtkDialog* dialog)
{
    DialogTexts texts;
    const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
    texts.title = title != nullptr ? title : "";
    CollectTexts(GTK_WIDGET(dialog), texts.labels);
    return texts;
}

class ToolkitTextsTest : public testsupport::CMainFrameTest {
protected:
    // Runs the function, which shows a dialog of the type; once the dialog is up, its texts are
    // read and it is cancelled.
    DialogTexts ReadDialog(GType type, const std::function<void()>& show)
    {
        DialogTexts texts;
        CStepPlayer player({{[type] { return ShownDialog(type) != nullptr; },
                             [&texts, type](wxUIActionSimulator&) {
                                 GtkDialog* dialog = ShownDialog(type);
                                 texts = TextsOf(dialog);
                                 gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
                             }}});
        player.Play();
        show();
        player.Finish();
        EXPECT_TRUE(player.Done()) << "the dialog never came";
        return texts;
    }
};

TEST_F(ToolkitTextsTest, ChoosersPrintDialogAndMessageButtonsSpeakJapaneseUnderAJapaneseLocale)
{
    CUserLocaleScope japanese("ja_JP.UTF-8");
    const struct {
        const char* dialog;
        GType type;
        std::function<void()> show;
        std::vector<std::string> shown; // each one label of the dialog
    } cases[] = {
        {"Open",
         GTK_TYPE_FILE_CHOOSER_DIALOG,
         [this] { AskFileToOpen(frame); },
         {"キャンセル(C)", "開く(O)"}},
        {"Save As",
         GTK_TYPE_FILE_CHOOSER_DIALOG,
         [this] { CSaveAsDialog(frame, "", "plan.z55").ShowModal(); },
         {"キャンセル(C)", "保存(S)", "名前(N):"}},
        {"a question",
         GTK_TYPE_MESSAGE_DIALOG,
         [] { CWxUserInteraction().AskYesNo(1063, true); },
         {"はい(Y)", "いいえ(N)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        const DialogTexts texts = ReadDialog(c.type, c.show);
        for (const std::string& label : c.shown)
            EXPECT_TRUE(texts.Shows(label)) << label << " is missing from " << texts.Listed();
        EXPECT_FALSE(texts.Shows("Cancel")) << texts.Listed();
    }

    // Print, from the drawing's File > Print, through GTK's own print dialog.
    CGtkPrintHost host;
    SetPrintHost(&host);
    ShowDrawing(NewDrawing());
    const DialogTexts print = ReadDialog(GTK_TYPE_PRINT_UNIX_DIALOG, [this] {
        frame->PostCommand(kCmdFilePrint);
        wxTheApp->ProcessPendingEvents();
    });
    SetPrintHost(nullptr);
    for (const char* label : {"印刷(P)", "キャンセル(C)", "全般"})
        EXPECT_TRUE(print.Shows(label)) << label << " is missing from " << print.Listed();
}

// The user's locale gives the toolkits their words only: numbers are written and read with a
// decimal point by the C library, wx and the number fields' formatter alike.
TEST_F(ToolkitTextsTest, NumbersStayInTheCLocaleUnderTheUsersLocale)
{
    for (const char* locale : {"de_DE.UTF-8", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(locale);
        CUserLocaleScope user(locale);
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        EXPECT_STREQ(std::localeconv()->decimal_point, ".");
        EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
        EXPECT_EQ(wxString::Format("%.2f", 1.5), "1.50");
        double read = 0;
        EXPECT_TRUE(wxString("2.5").ToDouble(&read));
        EXPECT_EQ(read, 2.5);
        EXPECT_EQ(wxNumberFormatter::ToString(1.5, 1, wxNumberFormatter::Style_None), "1.5");
    }
}

} // namespace

} // namespace toolkitTextsTest
