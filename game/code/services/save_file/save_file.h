#pragma once
// The desktop back end of the save image: one file in the user's saved-games folder holding
// exactly the image's bytes. The back end's image always mirrors the file as last read or
// written. A write goes to a temporary file beside the save file, which then replaces it, so an
// interrupted write leaves the old save or the new one, never a mixture.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace tal {

enum save_file_status : std::int32_t {
    save_file_ok = 0,       // the file and the image agree
    save_file_none = 1,     // no back end exists
    save_file_missing = 3,  // there is no file yet
    save_file_fatal = 4,    // no saved-games folder, or the file cannot be written or measured
    save_file_corrupt = 5,  // the file cannot be read or its length is not the image size
};

struct save_file {
    std::vector<std::uint8_t> image;
    std::u16string path;
    std::int32_t status = save_file_ok;
};

// "<saved-games folder>\Talvenor_<layout hash as %08X>.svd"; empty when there is no folder.
std::u16string save_file_path(std::uint32_t layout_hash);

// Reads the file into the image when its length is the image size; the image stays otherwise.
// Returns the new status.
std::int32_t card_image_load(save_file& file);
// Writes the image to the file and sets the status.
void card_image_store(save_file& file);

// The process's one back end, or null.
save_file* current_save_file();
// The current back end's status, save_file_none without one.
std::int32_t save_file_current_status();

// Creates the back end over a copy of the image with the path for the layout hash, reads the
// file at once and makes it the process's back end, replacing any earlier one.
boost::shared_ptr<save_file> make_save_file(const std::vector<std::uint8_t>& image, std::uint32_t layout_hash);

}  // namespace tal
