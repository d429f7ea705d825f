#pragma once
// Folders without hard links (vfat, exFAT, some FUSE mounts) or that refuse them (protected hard
// links), as the save file sees them: this test program's link() is the C library's unless a
// refused_links is alive, and then fails with its error.

namespace savefiletest {

class refused_links {
public:
    explicit refused_links(int error);
    ~refused_links();
    refused_links(const refused_links&) = delete;
    refused_links& operator=(const refused_links&) = delete;
};

}  // namespace savefiletest
