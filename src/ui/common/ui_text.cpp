#include "ui_text.h"

#include "texts/text_table.h"

namespace kt::ui {

QString Txt_Q(int index) {
    return To_QString(kt::Txt(index));
}

} // namespace kt::ui
