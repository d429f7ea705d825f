/*
 * The tests record commands into a DisplayList, sort it, execute it against logging clients and
 * compare the callbacks they receive as plain strings. AddCommand returns the payload memory,
 * which the test fills itself before sorting. Group sizes, batch sizes and sorted payloads are
 * read after Sort and before Execute, because Execute leaves the list without commands. All
 * logging clients of a test write into one log, so the order between renderers shows as well as
 * the order within one. Later tests cover matrix recording, held references, payload memory and
 * the limits that raise.
 */
#include "Gx/DisplayList/DisplayList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Gx/DisplayList/GpuClient.h"
#include "Win/Os/Exception.h"

namespace Ostrel::Gx {
namespace {

// Renderers that log every call; a payload is one char naming its command.
struct Log {
    std::vector<std::string> calls;
};

// The callbacks capture nothing, so the log and the client's name reach them only through this
// object, passed as their data pointer.
struct ClientData {
    Log* log;
    char name;
};

std::string Prefix(void* data)
{
    return std::string(1, static_cast<ClientData*>(data)->name);
}

void LogCall(void* data, const std::string& call)
{
    static_cast<ClientData*>(data)->log->calls.push_back(Prefix(data) + " " + call);
}

GpuClient LoggingClient(const char* name)
{
    GpuClient client;
    client.name = name;
    client.beginRenderer = [](void* data) { LogCall(data, "begin"); };
    client.endRenderer = [](void* data) { LogCall(data, "end"); };
    client.setTransforms = [](void* data, const Matrix<4, 4, float>& projection, const Xfm<3, float>& view) {
        // Only the top left projection cell and the view's x translation are logged, cut to whole
        // numbers. Scaled and Moved change just these two, and the identity matrices read "p1 v0".
        LogCall(data, "transforms p" + std::to_string(int(projection.m[0][0])) + " v" + std::to_string(int(view.t.x)));
    };
    client.draw = [](void* data, const std::uint32_t* keys, void* const* payloads, std::uint32_t count) {
        std::string drawn;
        for (std::uint32_t i = 0; i < count; ++i) {
            drawn += *static_cast<const char*>(payloads[i]);
        }
        // One line stands for one batch: its first key word, then the payload characters in the
        // order the list hands them over. Batches that differ only in a later key word therefore
        // show the same k value.
        LogCall(data, "draw k" + std::to_string(keys[0]) + " " + drawn);
    };
    return client;
}

struct Renderers {
    Log log;
    // These point at the log of this very object, so a copied Renderers would go on logging into
    // the one it was copied from.
    ClientData data[3] = {{&log, '0'}, {&log, '1'}, {&log, '2'}};
    // The "<null>" client does nothing.
    std::vector<GpuClient> clients = {GpuClient{"<null>"}, LoggingClient("one"), LoggingClient("two")};
    // Runs parallel to clients: a command's renderer number picks the client and the data passed
    // to it, so renderer 1 logs as "1".
    std::vector<void*> threadData = {&data[0], &data[1], &data[2]};

    void Run(DisplayList& list)
    {
        list.Sort();
        list.Execute(clients, threadData);
    }
};

void Add(DisplayList& list, bool barrier, unsigned renderer, std::uint32_t key, char name)
{
    *static_cast<char*>(list.AddCommand(barrier, renderer, &key, 1, 1)) = name;
}

Matrix<4, 4, float> Scaled(float s)
{
    Matrix<4, 4, float> m;
    m.Identity();
    m.m[0][0] = s;
    return m;
}

Xfm<3, float> Moved(float x)
{
    Xfm<3, float> xfm;
    xfm.Identity();
    xfm.t.x = x;
    return xfm;
}

TEST(DisplayList, BarriersKeepTheirPlaceAndGroupsSortByRenderer)
{
    DisplayList list;
    Renderers renderers;
    Add(list, false, 2, 0, 'A');
    Add(list, false, 1, 0, 'B');
    Add(list, true, 1, 0, 'C');
    Add(list, false, 2, 0, 'D');
    Add(list, false, 1, 0, 'E');
    // Called apart from Execute, not through Run, so that the groups can be read in between. The
    // barrier C splits the five commands into {A, B}, {C} and {D, E}.
    list.Sort();
    EXPECT_EQ(std::vector<std::uint32_t>(list.GroupSizes().begin(), list.GroupSizes().end()),
              (std::vector<std::uint32_t>{2, 1, 2}));
    list.Execute(renderers.clients, renderers.threadData);
    // Sorting by renderer puts B before A and E before D, but moves nothing across C. C and E then
    // lie side by side with equal renderer, keys and matrices, so they share one draw although
    // they belong to different groups.
    EXPECT_EQ(renderers.log.calls, (std::vector<std::string>{"1 begin", "1 transforms p1 v0", "1 draw k0 B", "1 end",
                                                             "2 begin", "2 transforms p1 v0", "2 draw k0 A", "2 end",
                                                             "1 begin", "1 transforms p1 v0", "1 draw k0 CE", "1 end",
                                                             "2 begin", "2 transforms p1 v0", "2 draw k0 D", "2 end"}));
}

TEST(DisplayList, GroupSizesOfBarriersAtTheEdges)
{
    struct Case {
        const char* barriers;  // one flag per command, in recording order
        std::vector<std::uint32_t> groups;
    };
    // A barrier forms a group of its own, and none at the start, at the end or next to another
    // leaves an empty group: "BB.B" gives four groups of one.
    const Case cases[] = {
        {"", {}}, {"B", {1}}, {"B..", {1, 2}}, {"..B", {2, 1}}, {"BB.B", {1, 1, 1, 1}}, {"....", {4}},
    };
    for (const Case& c : cases) {
        DisplayList list;
        for (const char* flag = c.barriers; *flag != '\0'; ++flag) {
            Add(list, *flag == 'B', 1, 0, 'x');
        }
        list.Sort();
        EXPECT_EQ(std::vector<std::uint32_t>(list.GroupSizes().begin(), list.GroupSizes().end()), c.groups)
            << c.barriers;
    }
}

TEST(DisplayList, EmptyListEndsOnlyTheNullClient)
{
    DisplayList list;
    Renderers renderers;
    int nullEnds = 0;
    // A lambda without captures can still use a static, so this pointer carries the local counter
    // into the callback.
    static int* s_nullEnds;
    s_nullEnds = &nullEnds;
    renderers.clients[0].endRenderer = [](void*) { ++*s_nullEnds; };
    renderers.Run(list);
    EXPECT_TRUE(list.BatchSizes().empty());
    EXPECT_TRUE(renderers.log.calls.empty());
    EXPECT_EQ(nullEnds, 1);
}

TEST(DisplayList, CommandsSortByKeyWordsAsUnsignedAndEqualOnesBatch)
{
    DisplayList list;
    Renderers renderers;
    // Read as signed, 0x80000000 would sort before 1. As unsigned the order is {1, 2} for c and e,
    // {1, 7} for b, then {0x80000000, 0} for a and d, hence batches of 2, 1 and 2.
    const std::uint32_t keys[][2] = {{0x80000000u, 0}, {1, 7}, {1, 2}, {0x80000000u, 0}, {1, 2}};
    const char names[] = "abcde";
    for (int i = 0; i < 5; ++i) {
        *static_cast<char*>(list.AddCommand(false, 1, keys[i], 2, 1)) = names[i];
    }
    list.Sort();
    EXPECT_EQ(std::vector<std::uint32_t>(list.BatchSizes().begin(), list.BatchSizes().end()),
              (std::vector<std::uint32_t>{2, 1, 2}));
    list.Execute(renderers.clients, renderers.threadData);
    // Begin, transforms, three draws and end make six. The check must stop the test on failure,
    // since the lines below index into the log.
    ASSERT_EQ(renderers.log.calls.size(), 6u);
    // Members of one batch come in no defined order.
    EXPECT_EQ(renderers.log.calls[2].substr(0, 10), "1 draw k1 ");
    std::string first = renderers.log.calls[2].substr(10);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, "ce");
    EXPECT_EQ(renderers.log.calls[3], "1 draw k1 b");
    std::string last = renderers.log.calls[4].substr(19);
    std::sort(last.begin(), last.end());
    EXPECT_EQ(renderers.log.calls[4].substr(0, 19), "1 draw k2147483648 ");
    EXPECT_EQ(last, "ad");
}

// Equal commands keep the order std::sort gives them over the commands as recorded, also when
// key words past the fifth decide or every key word is equal.
TEST(DisplayList, SortOrdersAsStdSortOverTheRecordedCommands)
{
    struct Recorded {
        std::vector<std::uint32_t> keys;
        int index;
    };
    std::vector<Recorded> recorded;
    std::uint32_t state = 7;
    const auto next = [&state](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        // The low eight bits are dropped because in a generator modulo 2^32 they repeat after at
        // most 256 steps. The fixed seed gives the same commands on each run.
        return (state >> 8) % range;
    };
    DisplayList list;
    const int kCommands = 3000;
    for (int i = 0; i < kCommands; ++i) {
        // Few values per word, so that long equal prefixes and equal commands are common.
        std::vector<std::uint32_t> keys(1 + next(8));
        for (std::uint32_t& key : keys) {
            key = next(2) == 0 ? 0 : 0xFFFFFFF0u + next(3);
        }
        // Command 1000 is the only barrier, and each payload holds its recording index, which
        // tells equal commands apart after sorting.
        std::memcpy(list.AddCommand(i == 1000, 1, keys.data(), unsigned(keys.size()), sizeof i), &i, sizeof i);
        recorded.push_back({std::move(keys), i});
    }
    list.Sort();

    // The header orders by key count before the key words.
    const auto less = [](const Recorded& a, const Recorded& b) {
        return a.keys.size() != b.keys.size() ? a.keys.size() < b.keys.size() : a.keys < b.keys;
    };
    // The barrier keeps its place, so the ranges before and after it are sorted separately.
    // std::sort promises no order among equal elements, so the indices match only if the list's
    // sort arranges them just as std::sort does; a stable sort could give another order.
    std::sort(recorded.begin(), recorded.begin() + 1000, less);
    std::sort(recorded.begin() + 1001, recorded.end(), less);
    std::vector<int> expected, sorted;
    for (const Recorded& r : recorded) {
        expected.push_back(r.index);
    }
    for (void* payload : list.SortedPayloads()) {
        sorted.push_back(*static_cast<const int*>(payload));
    }
    EXPECT_EQ(sorted, expected);
}

TEST(DisplayList, ViewsSplitBatchesAndTransformsAreSetOnlyOnChange)
{
    DisplayList list;
    Renderers renderers;
    list.PushView(Moved(5));
    Add(list, false, 1, 3, 'a');  // view 1
    list.PushView(Moved(0));
    Add(list, false, 1, 3, 'b');  // view 2, same keys: its own batch, after view 1
    Add(list, false, 1, 4, 'c');  // view 2: no new transforms
    list.PushProjection(Scaled(7));
    Add(list, false, 2, 3, 'd');
    Add(list, false, 1, 9, 'e');  // projection 1, view 2
    EXPECT_EQ(list.ViewCount(), 3u);
    renderers.Run(list);
    // Renderer ranks above projection and view, so e runs before d though it was recorded later. A
    // changed projection sends both matrices again, and client 2 gets its own transforms although
    // they equal the last ones client 1 received.
    EXPECT_EQ(renderers.log.calls,
              (std::vector<std::string>{"1 begin", "1 transforms p1 v5", "1 draw k3 a", "1 transforms p1 v0",
                                        "1 draw k3 b", "1 draw k4 c", "1 transforms p7 v0", "1 draw k9 e", "1 end",
                                        "2 begin", "2 transforms p7 v0", "2 draw k3 d", "2 end"}));
}

TEST(DisplayList, EqualMatricesAreRecordedOnce)
{
    DisplayList list;
    list.PushProjection(Scaled(1));  // equals the identity entry
    EXPECT_EQ(list.ProjectionCount(), 1u);
    list.PushProjection(Scaled(2));
    list.PushProjection(Scaled(2));
    EXPECT_EQ(list.ProjectionCount(), 2u);
    // Only the latest entry is compared: this equals entry 0 but follows Scaled(2), so it becomes
    // a third entry.
    list.PushProjection(Scaled(1));
    EXPECT_EQ(list.ProjectionCount(), 3u);

    Xfm<3, float> turned = Moved(0);
    // Differs from the identity in one basis cell alone, so a comparison of translations only
    // would miss it.
    turned.basis.m[2][1] = 0.5f;
    list.PushView(turned);
    list.PushView(turned);
    list.PushView(Moved(0));
    EXPECT_EQ(list.ViewCount(), 3u);

    list.Reset();
    EXPECT_EQ(list.ProjectionCount(), 1u);
    EXPECT_EQ(list.ViewCount(), 1u);
    EXPECT_EQ(list.ProjectionAt(0).m[0][0], 1.0f);
}

// Sets a flag in place of freeing anything, so a test can still read it after the last release.
// The header starts with one reference, its creator's.
struct Texture {
    CountedHeader header{[](void* argument) { static_cast<Texture*>(argument)->destroyed = true; }, this};
    bool destroyed = false;
};

TEST(DisplayList, HeldReferencesAreReleasedAfterExecution)
{
    DisplayList list;
    Renderers renderers;
    Texture texture;
    Add(list, false, 1, 0, 'a');
    list.HoldReference(&texture.header);
    ReleaseReference(&texture.header);  // its owner lets go during the frame
    EXPECT_FALSE(texture.destroyed);
    list.Sort();
    EXPECT_FALSE(texture.destroyed);
    list.Execute(renderers.clients, renderers.threadData);
    EXPECT_TRUE(texture.destroyed);
    EXPECT_EQ(list.HeldReferenceCount(), 0u);
    EXPECT_EQ(list.CommandCount(), 0u);
}

TEST(DisplayList, DestructionAndFailedExecutionReleaseHeldReferences)
{
    Texture kept;
    {
        DisplayList list;
        list.HoldReference(&kept.header);
        ReleaseReference(&kept.header);
    }
    EXPECT_TRUE(kept.destroyed);

    DisplayList list;
    Renderers renderers;
    Texture texture;
    Add(list, false, 7, 0, 'a');  // no such client
    list.HoldReference(&texture.header);
    ReleaseReference(&texture.header);
    list.Sort();
    try {
        // The unknown renderer is accepted while recording and sorting and raises only here. The
        // list must still drop its references and commands on the way out, or they would leak into
        // the next frame.
        list.Execute(renderers.clients, renderers.threadData);
        FAIL() << "executed a command without a client";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "DisplayList::Execute() - no GPU client 7");
    }
    EXPECT_TRUE(texture.destroyed);
    EXPECT_EQ(list.CommandCount(), 0u);
}

TEST(DisplayList, PayloadsAreAlignedAndSurviveArenaGrowth)
{
    DisplayList list;
    const int kCommands = 5000;
    for (int i = 0; i < kCommands; ++i) {
        // The first key word falls as i rises, so sorting has to reverse the commands between
        // barriers.
        const std::uint32_t keys[3] = {std::uint32_t(kCommands - i), 0, 0};
        // Key counts and payload sizes vary so that commands straddle every alignment.
        const unsigned keyCount = 1 + i % 3;
        // Sizes run from 4 to 16, leaving room for the index in front and i % 13 bytes of 0xAB
        // behind it. For i = 17 that is three key words and 8 bytes, 4 of them tail.
        const std::size_t size = 4 + i % 13;
        auto* payload = static_cast<unsigned char*>(list.AddCommand(i % 7 == 0, 1, keys, keyCount, size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(payload) % 8, 0u);
        std::memset(payload, 0xAB, size);
        std::memcpy(payload, &i, sizeof i);
    }
    list.Sort();
    ASSERT_EQ(list.SortedPayloads().size(), std::size_t(kCommands));
    std::vector<int> seen(kCommands, 0);
    for (void* payload : list.SortedPayloads()) {
        int i;
        std::memcpy(&i, payload, sizeof i);
        ASSERT_TRUE(i >= 0 && i < kCommands);
        ++seen[i];
        const auto* tail = static_cast<const unsigned char*>(payload) + sizeof i;
        for (int j = 0; j < i % 13; ++j) {
            EXPECT_EQ(tail[j], 0xAB);
        }
    }
    // A lost payload would leave a 0 and a repeated one a 2, so all entries must be exactly 1.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kCommands);
}

TEST(DisplayList, HeaderLimitsRaise)
{
    DisplayList list;
    std::vector<std::uint32_t> keys(0x10000);
    // 0x10000 is one more than sixteen bits hold. Both calls must raise before anything is
    // recorded, as the count of 0 shows.
    EXPECT_THROW(list.AddCommand(false, 1, keys.data(), 0x10000, 0), Exception);
    EXPECT_THROW(list.AddCommand(false, 0x10000, keys.data(), 1, 0), Exception);
    EXPECT_EQ(list.CommandCount(), 0u);
    // The identity already takes index 0, so 65535 pushes fill the rest. Each x equals its view's
    // index, which differs from the view before it and lets the log show the index.
    for (int i = 1; i < 0x10000; ++i) {
        list.PushView(Moved(float(i)));
    }
    EXPECT_EQ(list.ViewCount(), 0x10000u);
    try {
        list.PushView(Moved(-1));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "DisplayList::PushView() - more than 65536 views in one frame");
    }
    // The last view index still fits its header field.
    *static_cast<char*>(list.AddCommand(false, 1, keys.data(), 1, 1)) = 'z';
    Renderers renderers;
    renderers.Run(list);
    // The refused push left the last accepted view current, so the command draws with x 65535 and
    // not -1.
    EXPECT_EQ(renderers.log.calls[1], "1 transforms p1 v65535");
}

}  // namespace
}  // namespace Ostrel::Gx
