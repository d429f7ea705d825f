#pragma once
// The decoder library's interface under the names its copy in this build exports
// (CMakeLists.txt beside this file renames them).

#define ov_open_callbacks OstrelTremor_ov_open_callbacks
#define ov_read OstrelTremor_ov_read
#define ov_clear OstrelTremor_ov_clear
#define ov_info OstrelTremor_ov_info

#include <tremor/ivorbisfile.h>
