#include "unreadable_file.h"

#include "common/keep_aside.h"
#include "messages.h"
#include "ui_text.h"

namespace kt::ui {

namespace {

// "The file "%1" could not be loaded completely ... The old file is kept as "%2"."
constexpr int Text_Replace_Question = 2656;

} // namespace

bool Confirm_Replace_Unreadable(QWidget* parent, const std::filesystem::path& file) {
    const std::optional<std::filesystem::path> aside = kt::Aside_Name(file);
    const QString question = Txt_Q(Text_Replace_Question)
                                 .arg(From_Path(file), aside ? From_Path(*aside) : QString());
    if (!Ask_Yes_No(parent, question)) {
        return false;
    }
    std::string error;
    if (!kt::Keep_File_Aside(file, &error)) {
        Show_Error(parent, To_QString(error));
        return false;
    }
    return true;
}

} // namespace kt::ui
