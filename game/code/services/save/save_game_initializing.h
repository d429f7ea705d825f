#pragma once
// The save service game main creates: it owns the desktop save file of the three slots, loads
// it once after the boot and commits it (writing only when something changed) after every level,
// character creation and the store.

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "services/save_file/save_file.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;

class save_game_initializing : public boost::enable_shared_from_this<save_game_initializing> {
public:
    save_game_initializing(const boost::shared_ptr<game_controls>& controls,
                           const boost::shared_ptr<sound_engine>& sound, const boost::shared_ptr<localization>& texts);

    // Once per run: rebuilds the slots from the file's image and, unless the file was read as it
    // is, runs the status messages (writing a missing file, replacing a damaged one, telling why
    // the game cannot save). A damaged file, of the wrong length or with damaged slots, is
    // replaced after the answer by the slots that read and the defaults of the others.
    void load();
    // Writes the slots' image to the file when it differs from the one last read or written, and
    // then runs the status messages.
    void commit();

    bool loaded() const { return m_loaded; }
    save_file& file() { return *m_file; }

private:
    // Tells the player and replaces the file with the image, unless another instance holds it.
    void replace_damaged_file(const std::vector<std::uint8_t>& image);
    // The image the participants write now, in the image's size.
    std::vector<std::uint8_t> slots_image() const;

    boost::shared_ptr<game_controls> m_controls;
    boost::shared_ptr<sound_engine> m_sound;
    boost::shared_ptr<localization> m_texts;
    bool m_loaded = false;
    // Every slot's default, the image of a fresh save.
    std::vector<std::uint8_t> m_default_image;
    boost::shared_ptr<save_file> m_file;
};

boost::shared_ptr<save_game_initializing> load_save(save_game_initializing* service);
void commit_save(save_game_initializing* service);

// Lays out the image from the participants' defaults, creates the save file back end over it
// and reads the file at once.
boost::shared_ptr<save_game_initializing> make_save_game_initializing(const boost::shared_ptr<game_controls>& controls,
                                                                      const boost::shared_ptr<sound_engine>& sound,
                                                                      const boost::shared_ptr<localization>& texts);

}  // namespace tal
