// Draw trees: moving nodes between parents and trees, what destroying a node or a tree leaves,
// the order of drawing, and world transforms with their cached inverses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ui/Visible/Visible.h"
#include "Ui/Visible/VisibleText.h"

namespace Ostrel::Ui {
namespace {

using testing::ElementsAre;

// Filled by Named::Log during a draw and emptied by Drawn(), so it holds the names of the latest
// draw in order.
std::vector<std::string> g_drawn;

// A node that logs its name when drawn.
struct Named {
    // The callback keeps the address of this object, so a Named has to stay where it was built and
    // must not be copied or moved. Members are built in declaration order, so the name is ready
    // before the node joins the tree, and it outlives the node on destruction.
    explicit Named(std::string n, Visible* parent = nullptr) : name(std::move(n)), node(parent, {this, Log}) {}
    static void Log(void* self) { g_drawn.push_back(static_cast<Named*>(self)->name); }
    std::string name;
    Visible node;
};

// Clears the log first, so the result is one pass over the tree and not what earlier checks left
// behind.
std::vector<std::string> Drawn(const VisibleTree& tree)
{
    g_drawn.clear();
    tree.Draw();
    return g_drawn;
}

// Points are row vectors: (x, y) goes to (x*a + y*c + tx, x*b + y*d + ty). The first row of the
// basis is thus where the x axis goes, the second row where the y axis goes.
Xfm2 Make(float a, float b, float c, float d, float tx, float ty)
{
    Xfm2 x;
    x.basis.m[0][0] = a;
    x.basis.m[0][1] = b;
    x.basis.m[1][0] = c;
    x.basis.m[1][1] = d;
    x.t = {tx, ty};
    return x;
}

TEST(VisibleTreeTest, NodesDrawDepthFirstInChildOrder)
{
    const Reference<VisibleTree> tree = VisibleTree::Create();
    Named a("a", &tree->Root());
    Named b("b", &tree->Root());
    // Both parents exist before their children, so the order of creation (a, b, a1, a2, b1)
    // differs from the expected order of drawing.
    Named a1("a1", &a.node);
    Named a2("a2", &a.node);
    Named b1("b1", &b.node);
    EXPECT_THAT(Drawn(*tree), ElementsAre("a", "a1", "a2", "b", "b1"));
    EXPECT_EQ(tree->NodeCount(), 6u);  // the root with them
}

TEST(VisibleTreeTest, ANodeAttachedIntoAnotherTreeLeavesItsTreeAndParentAndDrawsLast)
{
    const Reference<VisibleTree> first = VisibleTree::Create(), second = VisibleTree::Create();
    Named mover("mover", &first->Root());
    Named stays("stays", &first->Root());
    Named child("child", &mover.node);
    Named parent("parent", &second->Root());
    Named older("older", &parent.node);

    // Moves the node alone. The counts include each root: the first tree keeps its root, "stays"
    // and "child", which makes 3; the second has its root, "parent", "older" and "mover", which
    // makes 4.
    mover.node.Attach(&parent.node, {&mover, Named::Log});
    EXPECT_EQ(mover.node.Tree(), second.Get());
    EXPECT_EQ(mover.node.Parent(), &parent.node);
    EXPECT_EQ(first->NodeCount(), 3u);
    EXPECT_EQ(second->NodeCount(), 4u);
    // "child" still counts in this tree but is not drawn here, because drawing follows child lists
    // down from the root and its parent has left.
    EXPECT_THAT(Drawn(*first), ElementsAre("stays"));
    // Its child comes along through the child list, though its node stays listed in the old tree.
    EXPECT_THAT(Drawn(*second), ElementsAre("parent", "older", "mover", "child"));

    // A null parent takes it out of every tree.
    mover.node.Attach(nullptr, {});
    EXPECT_EQ(mover.node.Tree(), nullptr);
    EXPECT_EQ(second->NodeCount(), 3u);
    EXPECT_THAT(Drawn(*second), ElementsAre("parent", "older"));
}

TEST(VisibleTreeTest, SetParentKeepsTheTreeAndTheSameParentKeepsThePlace)
{
    const Reference<VisibleTree> tree = VisibleTree::Create();
    Named a("a", &tree->Root());
    Named b("b", &tree->Root());
    // Setting the parent a node already has changes nothing. Had it been taken out and added
    // again, "a" would now draw after "b".
    a.node.SetParent(&tree->Root());
    EXPECT_THAT(Drawn(*tree), ElementsAre("a", "b"));
    a.node.SetParent(&b.node);
    EXPECT_THAT(Drawn(*tree), ElementsAre("b", "a"));
    // Unlike Attach with a null parent, this leaves the node in its tree. It goes undrawn merely
    // because the root no longer leads to it.
    a.node.SetParent(nullptr);
    EXPECT_EQ(a.node.Tree(), tree.Get());
    EXPECT_THAT(Drawn(*tree), ElementsAre("b"));
}

TEST(VisibleTreeTest, DestroyingAParentLeavesItsChildrenAliveParentlessAndUndrawn)
{
    const Reference<VisibleTree> tree = VisibleTree::Create();
    // Held by pointer so that the parent can die in the middle of the test, while its children
    // live on.
    auto parent = std::make_unique<Named>("parent", &tree->Root());
    Named first("first", &parent->node);
    Named second("second", &parent->node);
    Named after("after", &tree->Root());
    parent.reset();
    EXPECT_EQ(first.node.Parent(), nullptr);
    EXPECT_EQ(second.node.Parent(), nullptr);
    EXPECT_EQ(second.node.Tree(), tree.Get());
    // The root, "first", "second" and "after": losing the parent takes neither child out of the
    // tree.
    EXPECT_EQ(tree->NodeCount(), 4u);
    EXPECT_THAT(Drawn(*tree), ElementsAre("after"));
    // They can be attached again.
    second.node.SetParent(&after.node);
    EXPECT_THAT(Drawn(*tree), ElementsAre("after", "second"));
}

TEST(VisibleTreeTest, NodesOutliveTheirTree)
{
    Reference<VisibleTree> tree = VisibleTree::Create();
    Named orphan("orphan", &tree->Root());
    // Drops the last reference, so the tree goes while the node, a member of "orphan", stays. The
    // node must then hold no pointer to the tree or to its root.
    tree.Reset();
    EXPECT_EQ(orphan.node.Tree(), nullptr);
    EXPECT_EQ(orphan.node.Parent(), nullptr);
}

TEST(VisibleTransformTest, WorldTransformComposesAncestorsNearestFirstAndTheInverseUndoesIt)
{
    const Reference<VisibleTree> tree = VisibleTree::Create();
    Visible parent(&tree->Root(), {}, Make(2, 0, 0, 2, 10, 20));  // scale 2, then move
    Visible child(&parent, {}, Make(0, 1, -1, 0, 3, 0));          // turn a quarter left, then move
    const Xfm2 world = child.WorldTransform();
    // (1, 0) -> (0, 1) + (3, 0) = (3, 1) -> (6, 2) + (10, 20).
    EXPECT_EQ(TransformPoint2({1, 0}, world), (Matrix<1, 2, float>{16, 22}));
    // The way back undoes the steps in reverse: (16, 22) - (10, 20) = (6, 2), halved is (3, 1),
    // less (3, 0) is (0, 1), turned back is (1, 0). The zero is checked with a fixed tolerance,
    // since EXPECT_FLOAT_EQ allows almost no rounding error around zero.
    const Matrix<1, 2, float> back = TransformPoint2({16, 22}, child.WorldInverse());
    EXPECT_FLOAT_EQ(back.x, 1.0f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);
}

TEST(VisibleTransformTest, OnlyARealChangeInvalidatesTheCachedInverse)
{
    Visible node;
    node.SetPosition(5, 6);
    // Asking for the inverse computes it and clears the dirty flag, which the checks below start
    // from.
    node.WorldInverse();
    EXPECT_FALSE(node.InverseDirty());
    // The three setters are given what the node already holds, the identity basis and (5, 6), so
    // each has to compare before it marks the inverse as out of date.
    node.SetPosition(5, 6);
    node.SetBasis(1, 0, 0, 1);
    node.SetTransform(Make(1, 0, 0, 1, 5, 6));
    EXPECT_FALSE(node.InverseDirty());
    node.SetPosition(5, 7);
    EXPECT_TRUE(node.InverseDirty());
    EXPECT_EQ(TransformPoint2({5, 7}, node.WorldInverse()), (Matrix<1, 2, float>{0, 0}));
    EXPECT_FALSE(node.InverseDirty());
}

TEST(VisibleTransformTest, AlphaGoesToBytesTruncatedWithinTheRange)
{
    // 0.5 * 255 = 127.5 is cut to 127. Values outside 0 to 1 are clamped, so 2.0 gives 255 and not
    // a number too large for a byte.
    const struct {
        float alpha;
        std::uint32_t byte;
    } cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {2.0f, 255}, {-1.0f, 0}};
    Visible node;
    for (const auto& c : cases) {
        node.SetAlpha(c.alpha);
        EXPECT_EQ(node.AlphaByte(), c.byte) << c.alpha;
    }
}

TEST(VisibleTextTest, NewTextShowsAllOfItUnlessItIsToBeRevealed)
{
    const Reference<VisibleTree> tree = VisibleTree::Create();
    VisibleText text(&tree->Root());
    EXPECT_EQ(text.Parent(), &tree->Root());
    // A limit set by hand does not survive new text: SetText puts -1, meaning no limit, or 0 when
    // the text is to be revealed, so that it starts with no glyph shown.
    text.SetGlyphLimit(3);
    text.SetText(TextLayout());
    EXPECT_EQ(text.GlyphLimit(), -1);
    text.SetReveal(true);
    text.SetText(TextLayout());
    EXPECT_EQ(text.GlyphLimit(), 0);
    VisibleText attached(&tree->Root(), TextLayout(), IdentityXfm2());
    EXPECT_EQ(attached.GlyphLimit(), -1);
}

}  // namespace
}  // namespace Ostrel::Ui
