/*
 * Loads the two text sheets and finds texts in them by hashed key. Both localize functions share
 * one lookup and differ only in the sheet they pass.
 */
#include "services/localization/localization.h"

#include <boost/make_shared.hpp>

#include "Win/Hash/Hash.h"

namespace tal {

namespace {

const char* lookup(const Ostrel::TextSheet& sheet, const char* key)
{
    // Hashed on the first lookup and kept; the key is hashed again on each call.
    static const std::uint32_t english = Ostrel::HashFileName("English");
    return sheet.LookupHashed(Ostrel::HashFileName(key), english);
}

}  // namespace

boost::shared_ptr<localization> make_localization()
{
    auto texts = boost::make_shared<localization>();
    texts->main_sheet = Ostrel::TextSheet::CreateByName("Talvenor.text");
    texts->pc_sheet = Ostrel::TextSheet::CreateByName("pc.text");
    return texts;
}

const char* localize(const localization* texts, const char* key)
{
    return lookup(*texts->main_sheet, key);
}

const char* localize_pc(const localization* texts, const char* key)
{
    return lookup(*texts->pc_sheet, key);
}

}  // namespace tal
