#include "services/save/save_game_initializing.h"

#include <algorithm>
#include <exception>

#include "Win/CardSave/CardSave.h"
#include "services/save/save_messages.h"
#include "services/save/save_slots.h"

namespace tal {

save_game_initializing::save_game_initializing(const boost::shared_ptr<game_controls>& controls,
                                               const boost::shared_ptr<sound_engine>& sound,
                                               const boost::shared_ptr<localization>& texts)
    : m_controls(controls),
      m_sound(sound),
      m_texts(texts)
{
    Ostrel::CardSave::Image image;
    Ostrel::CardSave::ComputeLayout(0, image);
    m_default_image.assign(image.Data(), image.Data() + image.Size());
    m_file = make_save_file(m_default_image, Ostrel::CardSave::GetLayoutHash());
}

void save_game_initializing::load()
{
    if (m_loaded)
        return;
    // A file that does not fit is replaced only once its slots have been read out of it.
    const bool damaged = m_file->status == save_file_corrupt;
    if (m_file->status != save_file_ok && !damaged)
        run_save_status_messages(*m_file, m_controls.get(), m_sound.get(), m_texts.get());
    Ostrel::CardSave::Image image;
    image.Assign(m_file->image.data(), m_file->image.size());
    try {
        Ostrel::CardSave::ReadAll(image);
        if (damaged)
            replace_damaged_file(slots_image());
    } catch (const damaged_save_slots&) {
        // The slots that read are kept: the file is replaced by them and the defaults of the others.
        replace_damaged_file(slots_image());
    } catch (const std::exception&) {
        drop_save_slots();
        replace_damaged_file(m_default_image);
    }
    m_loaded = true;
}

void save_game_initializing::replace_damaged_file(const std::vector<std::uint8_t>& image)
{
    m_file->image = image;
    // Another instance's save is not for this one to replace, and the player has been told that it
    // is in use.
    if (m_file->status != save_file_in_use) {
        m_file->status = save_file_corrupt;
        run_save_status_messages(*m_file, m_controls.get(), m_sound.get(), m_texts.get());
    }
}

std::vector<std::uint8_t> save_game_initializing::slots_image() const
{
    Ostrel::CardSave::Image written;
    Ostrel::CardSave::WriteAll(written);
    std::vector<std::uint8_t> image(Ostrel::CardSave::GetImageSize(), 0);
    std::copy_n(written.Data(), std::min<std::size_t>(written.Size(), image.size()), image.begin());
    return image;
}

void save_game_initializing::commit()
{
    std::vector<std::uint8_t> image = slots_image();
    if (image == m_file->image)
        return;
    m_file->image.swap(image);
    card_image_store(*m_file);
    // The image mirrors the file: after a failed write it is the old one again, so that the next
    // commit tries once more.
    if (m_file->status != save_file_ok)
        m_file->image.swap(image);
    run_save_status_messages(*m_file, m_controls.get(), m_sound.get(), m_texts.get());
}

boost::shared_ptr<save_game_initializing> load_save(save_game_initializing* service)
{
    service->load();
    return service->shared_from_this();
}

void commit_save(save_game_initializing* service)
{
    service->commit();
}

boost::shared_ptr<save_game_initializing> make_save_game_initializing(const boost::shared_ptr<game_controls>& controls,
                                                                      const boost::shared_ptr<sound_engine>& sound,
                                                                      const boost::shared_ptr<localization>& texts)
{
    return boost::shared_ptr<save_game_initializing>(new save_game_initializing(controls, sound, texts));
}

}  // namespace tal
