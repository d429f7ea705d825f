#include "ui/item_grid/store_text.h"

namespace tal {

std::string purchase_question(const char* asking, int price)
{
    std::string question = std::string(asking) + " " + std::to_string(price) + "?";
    if (question.size() <= purchase_question_limit)
        return question;
    std::size_t end = purchase_question_limit;
    // Never end inside a character: step back over its continuation bytes to its lead byte.
    while (end > 0 && (static_cast<unsigned char>(question[end]) & 0xC0) == 0x80)
        --end;
    question.resize(end);
    return question;
}

}  // namespace tal
