/*
 * Finds the running program's GNU build id in its own memory, by walking the note segments the
 * loader mapped, and returns it as hex text.
 */
#include "platform/os/build_id.h"

#include <elf.h>
#include <link.h>

#include <cstdio>

namespace cb {

namespace {

// Rounds up to the four-byte padding of note fields: 5 becomes 8, 4 stays 4.
constexpr size_t noteAlign(size_t n) { return (n + 3) & ~size_t(3); }

// The build-id note among one loaded object's note segments, as hex.
std::string buildIdOf(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info.dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        // Segment addresses are relative to where the object was loaded, so its base is added.
        const auto* at = reinterpret_cast<const unsigned char*>(info.dlpi_addr + segment.p_vaddr);
        const unsigned char* end = at + segment.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            const unsigned char* name = at + sizeof(ElfW(Nhdr));
            const unsigned char* desc = name + noteAlign(note->n_namesz);
            // A note that would run past its segment ends the walk there; the next segment is
            // still tried.
            if (desc + note->n_descsz > end) break;
            // The name size of 4 counts the closing zero of "GNU".
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && name[0] == 'G' && name[1] == 'N' &&
                name[2] == 'U') {
                std::string hex;
                char digits[3];
                for (size_t k = 0; k < note->n_descsz; ++k) {
                    std::snprintf(digits, sizeof digits, "%02x", desc[k]);
                    hex += digits;
                }
                return hex;
            }
            at = desc + noteAlign(note->n_descsz);
        }
    }
    return {};
}

}  // namespace

std::string executableBuildId() {
    std::string id;
    // The executable is the first object listed.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<std::string*>(out) = buildIdOf(*info);
            // Nonzero stops the iteration, so later libraries cannot overwrite the id.
            return 1;
        },
        &id);
    return id;
}

}  // namespace cb
