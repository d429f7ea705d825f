#include "services/save/save_messages.h"

#include "services/localization/localization.h"

namespace tal {

namespace {

std::vector<shown_message> g_shown;

}  // namespace

const std::vector<shown_message>& shown_messages()
{
    return g_shown;
}

void clear_shown_messages()
{
    g_shown.clear();
}

int message_box_ask(const localization* texts, const char* name, int kind)
{
    g_shown.push_back({name, texts ? localize_pc(texts, name) : "", kind});
    return 0;
}

void run_save_status_messages(save_file& file, const localization* texts)
{
    for (;;) {
        switch (file.status) {
        case save_file_missing:
            card_image_store(file);
            break;
        case save_file_corrupt:
            message_box_ask(texts, "save_corrupt", message_box_ok);
            card_image_store(file);
            break;
        case save_file_fatal:
            message_box_ask(texts, "save_fatal", message_box_ok);
            return;
        default:
            return;
        }
    }
}

}  // namespace tal
