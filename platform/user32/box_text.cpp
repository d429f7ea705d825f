#include "user32/box_text.h"

#include <atomic>
#include <cstdio>

namespace platform::user32 {

namespace {

// Whoever takes the text owns it: the box's caller, or the program's end on another thread.
std::atomic<std::string*> g_unread{nullptr};

// Taken under stderr's lock, so that a text taken is on stderr before anybody else writes there.
void TakeAndWrite()
{
    if (g_unread.load() == nullptr)
        return;
    ::flockfile(stderr);
    if (std::string* text = g_unread.exchange(nullptr)) {
        std::fprintf(stderr, "%s\n", text->c_str());
        delete text;
    }
    ::funlockfile(stderr);
}

}  // namespace

BoxText::BoxText(const std::string& line)
{
    delete g_unread.exchange(new std::string(line));
}

BoxText::~BoxText()
{
    TakeAndWrite();
}

void BoxText::Read()
{
    delete g_unread.exchange(nullptr);
}

void WriteUnreadBoxText()
{
    TakeAndWrite();
}

bool BoxTextUnread()
{
    return g_unread.load() != nullptr;
}

}  // namespace platform::user32
