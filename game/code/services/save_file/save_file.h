#pragma once
// The desktop back end of the save image: one file in the user's saved-games folder holding
// exactly the image's bytes. The back end's image always mirrors the file as last read or
// written (a damaged file's bytes, until it is replaced). A write goes to a temporary file of its own beside the save
// file, which then replaces it, so an interrupted write leaves the old save or the new one, never a mixture. Only the
// game instance that holds the folder's lock writes; another one reads the save but leaves it alone.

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
    save_file_corrupt = 5,  // the file's length is not the image size, or it ended early
    // Another instance of the game holds the saved-games folder: nothing is written in this run.
    save_file_in_use = 6,
    // The file is there but cannot be read (permissions, I/O, not a file): it is never written over.
    save_file_unreadable = 7,
};

class save_folder_lock;

struct save_file {
    std::vector<std::uint8_t> image;
    std::u16string path;
    std::int32_t status = save_file_ok;
    // The file there is damaged and not kept yet: every write keeps it first, until one has.
    bool keep_before_writing = false;
    // The saved-games folder's lock, held by the instance that may write; null in any other.
    boost::shared_ptr<save_folder_lock> lock;
};

// "<saved-games folder>\Talvenor_<layout hash as %08X>.svd"; empty when there is no folder.
std::u16string save_file_path(std::uint32_t layout_hash);

// Reads the file into the image, as far as the image's size: a file of another length becomes an
// image of its bytes, corrupt, from which the slots that lie whole in it can still be read. The
// image stays when the file cannot be read. Returns the new status.
std::int32_t card_image_load(save_file& file);
// Writes the image to the file and sets the status. In use and unreadable stay as they are, and
// nothing is written. Without the folder's lock it is taken first; in use when another instance
// has it.
void card_image_store(save_file& file);
// The same, but the file there is first kept as "<save file>.bad", replacing an older one; when
// it cannot be kept, nothing is written (fatal), and later stores keep trying to keep it first.
void card_image_replace_damaged(save_file& file);

// The process's one back end, or null.
save_file* current_save_file();
// The current back end's status, save_file_none without one.
std::int32_t save_file_current_status();

// Creates the back end over a copy of the image with the path for the layout hash, takes the
// saved-games folder's lock, reads the file at once and makes it the process's back end,
// replacing any earlier one. Without the lock because another instance has it, the status is
// in use whatever the read gave.
boost::shared_ptr<save_file> make_save_file(const std::vector<std::uint8_t>& image, std::uint32_t layout_hash);

}  // namespace tal
