/*
 * Checks which cells a FormationConstructor marks for a formation type and a unit count, and what
 * makes it build again. FormationTest calls GenerateFormation directly and reads the 0/1 cells of
 * _formationGrid back. ChoosingTest adds a squad, a slider and a SlideInput, so that a slider
 * value or a recruited figure reaches the constructor through its subscriptions. On that path the
 * slider's zone picks the type and the squad's size the number of cells. Grid size and references
 * are set inside a CreationBatch, before the components wake.
 */
#include "control/FormationConstructor.h"

#include <string>
#include <vector>

#include "SquadFixture.h"
#include "control/FormationDisplay.h"
#include "control/SlideInput.h"
#include "platform/ui/Gizmos.h"
#include "platform/ui/Slider.h"

namespace squad_test {
namespace {

using Type = FormationConstructor::FormationType;
using Grid = std::vector<std::vector<int>>;
constexpr int o = 0;  // a free cell in the tables below

// Grids are indexed [i][j], with i running across the formation and j along its depth, so one
// printed row of a table is one value of i.
struct FormationTest : SquadTest {
  // The batch holds back the component's creation until this returns, so the grid is allocated
  // from n and the input is already set when the constructor wakes. Without an input, only direct
  // calls to GenerateFormation build anything.
  FormationConstructor& constructor(int n = 5, SlideInput* input = nullptr) {
    tl::World::CreationBatch batch(world);
    auto& f = world.createObject("formation").addComponent<FormationConstructor>();
    f.maximumRowGridCount = n;
    if (input) setField(f, "_slideInput", ref(*input));
    return f;
  }
  // The number of the unit that marks each cell: builds with 1, 2, ... units and numbers
  // each cell by the build that first marks it (each build marks one cell more).
  static Grid numbering(FormationConstructor& f, Type type, int units) {
    // Taken from the real grid rather than from maximumRowGridCount, so the loops stay inside what
    // was allocated.
    const std::size_t n = f._formationGrid.size();
    Grid order(n, std::vector<int>(n, 0));
    for (int k = 1; k <= units; ++k) {
      f.GenerateFormation(type, k);
      int added = 0;
      for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
          if (f._formationGrid[i][j] == 1 && order[i][j] == 0) order[i][j] = k, ++added;
      // One more unit must bring exactly one new cell. Asking for more units than the type has
      // cells fails here, which is why the callers stop at 17 for the two side formations and at
      // 25 for the others.
      EXPECT_EQ(added, 1) << "unit " << k;
    }
    return order;
  }
  // Summing works as a count because a cell holds only 0 or 1.
  static int taken(const FormationConstructor& f) {
    int count = 0;
    for (const auto& row : f._formationGrid)
      for (int cell : row) count += cell;
    return count;
  }
  static Grid reversedRows(Grid g) { return {g.rbegin(), g.rend()}; }
};

TEST_F(FormationTest, FillsNumberTheCellsAsTheWorkedTablesShow) {
  FormationConstructor& f = constructor(5);
  // Fills one depth j at a time, in the order 2, 3, 1, 4, 0. Units 1 to 5 take i = 2, 3, 1, 4, 0
  // at j = 2, then unit 6 opens j = 3. Lines at j = 3 and 4 step to the lower i first: unit 7 is
  // at [1][3] and unit 8 at [3][3].
  const Grid horizontal = {{25, 15, 5, 9, 19},
                           {23, 13, 3, 7, 17},
                           {21, 11, 1, 6, 16},
                           {22, 12, 2, 8, 18},
                           {24, 14, 4, 10, 20}};
  // The transpose of the table above: cell [i][j] here holds the number of [j][i] there, so lines
  // run along the depth instead of across.
  const Grid verticalCenter = {{25, 23, 21, 22, 24},
                               {15, 13, 11, 12, 14},
                               {5, 3, 1, 2, 4},
                               {9, 7, 6, 8, 10},
                               {19, 17, 16, 18, 20}};
  // Winds outward from the centre: unit 2 is at [2][3], unit 3 at [3][3], and units 2 to 9 close
  // the first ring.
  const Grid centerBlock = {{21, 22, 23, 24, 25},
                            {20, 7, 8, 9, 10},
                            {19, 6, 1, 2, 11},
                            {18, 5, 4, 3, 12},
                            {17, 16, 15, 14, 13}};
  // Winds inward from the corner [0][0], so the centre cell is filled last, by unit 25.
  const Grid spiral = {{1, 2, 3, 4, 5},
                       {16, 17, 18, 19, 6},
                       {15, 24, 25, 20, 7},
                       {14, 23, 22, 21, 8},
                       {13, 12, 11, 10, 9}};
  // Lines alternate between taking j = 4 and leaving it free, and j = 0 is never taken: 4 + 3 + 3
  // + 4 + 3 = 17 cells.
  const Grid verticalLeft = {
      {o, 3, 1, 2, 4}, {o, 7, 5, 6, o}, {o, 9, 8, 10, o}, {o, 13, 11, 12, 14}, {o, 17, 15, 16, o}};
  EXPECT_EQ(numbering(f, Type::Horizontal, 25), horizontal);
  EXPECT_EQ(numbering(f, Type::VerticalCenter, 25), verticalCenter);
  EXPECT_EQ(numbering(f, Type::CenterBlock, 25), centerBlock);
  EXPECT_EQ(numbering(f, Type::Spiral, 25), spiral);
  EXPECT_EQ(numbering(f, Type::VerticalLeft, 17), verticalLeft);
  EXPECT_EQ(numbering(f, Type::VerticalRight, 17), reversedRows(verticalLeft));
}

TEST_F(FormationTest, EvenGridsStartEveryLineToThePlusSide) {
  FormationConstructor& f = constructor(4);
  // Lines (depth j) in the order 1, 2, 0, 3; inside each, across (i) in the order 1, 2, 0, 3.
  const Grid expected = {{11, 3, 7, 15}, {9, 1, 5, 13}, {10, 2, 6, 14}, {12, 4, 8, 16}};
  EXPECT_EQ(numbering(f, Type::Horizontal, 16), expected);
}

TEST_F(FormationTest, SmallestGridsAndEmptySquads) {
  FormationConstructor& one = constructor(1);
  for (Type t : {Type::Horizontal, Type::VerticalCenter, Type::VerticalLeft, Type::VerticalRight,
                 Type::CenterBlock}) {
    one.GenerateFormation(t, 1);
    EXPECT_EQ(one._formationGrid, (Grid{{1}})) << static_cast<int>(t);
  }
  // Unlike the other types, the spiral leaves a one-cell grid unmarked even with a unit to place.
  one.GenerateFormation(Type::Spiral, 1);
  EXPECT_EQ(one._formationGrid, (Grid{{0}}));

  FormationConstructor& f = constructor(5);
  struct Case {
    Type type;
    int i, j;  // the one cell marked with no units, or -1
  };
  // With no units, the types other than CenterBlock still mark their first cell, so an empty squad
  // does not always mean an empty grid.
  for (const Case& c : {Case{Type::Horizontal, 2, 2}, Case{Type::VerticalCenter, 2, 2},
                        Case{Type::VerticalLeft, 0, 2}, Case{Type::VerticalRight, 4, 2},
                        Case{Type::CenterBlock, -1, -1}, Case{Type::Spiral, 0, 0}}) {
    f.GenerateFormation(c.type, 0);
    Grid expected(5, std::vector<int>(5, 0));
    if (c.i >= 0) expected[c.i][c.j] = 1;
    EXPECT_EQ(f._formationGrid, expected) << static_cast<int>(c.type);
  }
  // None leaves the grid as it was.
  f.GenerateFormation(Type::Spiral, 3);
  const Grid before = f._formationGrid;
  f.GenerateFormation(Type::None, 7);
  EXPECT_EQ(f._formationGrid, before);
}

TEST_F(FormationTest, BuildsBeyondTheGridStopAtItsEdge) {
  FormationConstructor& f = constructor(5);
  f.GenerateFormation(Type::VerticalLeft, 17);
  const Grid seventeen = f._formationGrid;
  for (Type t : {Type::VerticalLeft, Type::VerticalRight}) {
    // The 23 units that find no cell are dropped; the free cells of the pattern are not used for
    // them.
    f.GenerateFormation(t, 40);
    EXPECT_EQ(taken(f), 17);
  }
  f.GenerateFormation(Type::VerticalLeft, 40);
  EXPECT_EQ(f._formationGrid, seventeen);
  for (Type t : {Type::Horizontal, Type::VerticalCenter, Type::CenterBlock, Type::Spiral}) {
    f.GenerateFormation(t, 1000);
    EXPECT_EQ(taken(f), 25) << static_cast<int>(t);
  }
  ASSERT_EQ(f._formationGrid.size(), 5u);
  for (const auto& row : f._formationGrid) EXPECT_EQ(row.size(), 5u);
  // A grid made smaller than N after creation is never written past.
  f.maximumRowGridCount = 9;
  for (Type t : {Type::Horizontal, Type::VerticalLeft, Type::CenterBlock, Type::Spiral})
    f.GenerateFormation(t, 81);
  ASSERT_EQ(f._formationGrid.size(), 5u);
}

TEST_F(FormationTest, OversizedGridsAreCappedAndNegativeOnesEmpty) {
  FormationConstructor& huge = constructor(100000);
  // The cap is written back to the field, so later loops over maximumRowGridCount agree with the
  // allocated grid.
  EXPECT_EQ(huge.maximumRowGridCount, FormationConstructor::kMaxSide);
  EXPECT_EQ(huge._formationGrid.size(), static_cast<std::size_t>(FormationConstructor::kMaxSide));
  huge.GenerateFormation(Type::Horizontal, 5);
  EXPECT_EQ(taken(huge), 5);
  FormationConstructor& negative = constructor(-3);
  // With a side of -3 there is no row to index, so these builds have to end without touching the
  // grid.
  for (Type t : {Type::Horizontal, Type::VerticalRight, Type::CenterBlock, Type::Spiral})
    negative.GenerateFormation(t, 10);
  EXPECT_TRUE(negative._formationGrid.empty());
}

TEST_F(FormationTest, DirectionsTurnClockwiseAndTheUnusedHelpers) {
  FormationConstructor& f = constructor(5);
  using V = tl::Vector2Int;
  // The four unit directions form a cycle, (0, -1), (1, 0), (0, 1), (-1, 0) and back. A vector
  // outside it, such as (5, 5), gives (0, -1).
  EXPECT_EQ(f.GetNewDirectionToRight(V{0, -1}), (V{1, 0}));
  EXPECT_EQ(f.GetNewDirectionToRight(V{1, 0}), (V{0, 1}));
  EXPECT_EQ(f.GetNewDirectionToRight(V{0, 1}), (V{-1, 0}));
  EXPECT_EQ(f.GetNewDirectionToRight(V{-1, 0}), (V{0, -1}));
  EXPECT_EQ(f.GetNewDirectionToRight(V{5, 5}), (V{0, -1}));
  // The counts sit on both ends of each step, so moving a threshold by one fails a row: 9 still
  // gives 3 and 10 gives 4. Counts below 1 or above 90 give 0.
  const std::vector<std::pair<int, float>> diameters = {
      {-1, 0},    {0, 0},     {1, 2},  {5, 2},  {6, 3},  {9, 3},  {10, 4},
      {16, 4},    {17, 5},    {25, 5}, {26, 6}, {36, 6}, {37, 7}, {49, 7},
      {50, 8.5f}, {64, 8.5f}, {65, 9}, {90, 9}, {91, 0}};
  for (auto [count, diameter] : diameters)
    EXPECT_EQ(f.GetDiametrByUnitsCount(count), diameter) << count;
  // The edge belongs to the circle: (3, 4) lies exactly 5 from the origin. From (1, 1) it is the
  // square root of 13, about 3.61, just outside 3.5.
  EXPECT_TRUE(f.InCircle({0, 0}, {3, 4}, 5));
  EXPECT_FALSE(f.InCircle({1, 1}, {3, 4}, 3.5f));
  EXPECT_EQ(info(),
            (std::vector<std::string>{"<color=#f00>True</color>", "<color=#f00>False</color>"}));
  // The helper also stores the radius it was last called with.
  EXPECT_EQ(fieldValue(f, "lastRadius"), tl::Value(3.5));
}

struct ChoosingTest : FormationTest {
  GameManager* gm = nullptr;
  tl::GameObject* figure = nullptr;
  UnitsController* squad = nullptr;
  tl::Slider* slider = nullptr;
  SlideInput* input = nullptr;
  FormationConstructor* f = nullptr;

  // The game manager and a squad of three exist before the constructor wakes, and the slider,
  // input and constructor are wired in one batch.
  void SetUp() override {
    gm = &game();
    figure = &figureTemplate();
    squad = &controller(3, figure);
    tl::World::CreationBatch batch(world);
    tl::GameObject& ui = world.createObject("slider");
    slider = &ui.addComponent<tl::Slider>();
    input = &ui.addComponent<SlideInput>();
    setField(*input, "_slider", ref(*slider));
    f = &constructor(5, input);
  }
  // Calls the contact handler of the squad's first figure directly, so the join needs no physics
  // step. The squad must not be empty.
  void recruit(tl::Vector3 at) {
    tl::GameObject& n = neutral(*figure, true, at);
    touch(*squad->units.front().get(), n);
  }
};

TEST_F(ChoosingTest, OnlyANewZoneBuildsAndGapsChangeNothing) {
  frames(1);
  EXPECT_EQ(f->CurrentFormation(), Type::None);
  slider->setValue(0.3f);  // the widget starts at 0.5: leave the centre first
  EXPECT_EQ(f->CurrentFormation(), Type::None);
  slider->setValue(0.5f);
  EXPECT_EQ(f->CurrentFormation(), Type::CenterBlock);
  EXPECT_EQ(taken(*f), 3);
  // Both values lie in the centre zone with 0.5, so nothing is built and LastValue keeps 0.5.
  slider->setValue(0.45f);
  slider->setValue(0.55f);
  EXPECT_EQ(f->LastValue(), 0.5f);
  for (float gap : {0.2f, 0.75f}) {
    slider->setValue(gap);
    EXPECT_EQ(f->CurrentFormation(), Type::CenterBlock);
    EXPECT_EQ(f->LastValue(), 0.5f);
  }
  slider->setValue(0.95f);
  EXPECT_EQ(f->CurrentFormation(), Type::Horizontal);
  slider->setValue(0.05f);
  EXPECT_EQ(f->CurrentFormation(), Type::VerticalCenter);
  // Three units in VerticalCenter take [2][2], [2][3] and [2][1]. Horizontal would take [3][2] and
  // [1][2] instead, so [2][3] tells the two apart.
  EXPECT_EQ(f->_formationGrid[2][2], 1);
  EXPECT_EQ(f->_formationGrid[2][3], 1);  // lines along the direction of travel
}

TEST_F(ChoosingTest, AJoinRebuildsTheLastZonesFormationWithTheNewCount) {
  frames(1);
  recruit({0, 0, 5});  // no slider value yet: the left end's formation
  EXPECT_EQ(f->CurrentFormation(), Type::VerticalCenter);
  EXPECT_EQ(taken(*f), 4);
  slider->setValue(0.45f);
  recruit({1, 0, 5});
  EXPECT_EQ(f->CurrentFormation(), Type::CenterBlock);
  EXPECT_EQ(taken(*f), 5);
  // A kill announces no join and leaves the grid.
  squad->OnUnitKilled(squad->units.back().get());
  EXPECT_EQ(taken(*f), 5);
}

TEST_F(ChoosingTest, AWinFreezesTheLeftEndsFormation) {
  frames(1);
  slider->setValue(0.95f);
  gm->Win();
  // The win itself replaces the Horizontal grid chosen by 0.95, and only then closes the
  // constructor to later slides and joins.
  EXPECT_EQ(f->CurrentFormation(), Type::VerticalCenter);
  EXPECT_FALSE(f->CanConstruct());
  const Grid frozen = f->_formationGrid;
  slider->setValue(0.5f);
  recruit({0, 0, 5});
  EXPECT_EQ(f->_formationGrid, frozen);
  EXPECT_EQ(f->CurrentFormation(), Type::VerticalCenter);
}

TEST_F(ChoosingTest, AGoneConstructorHearsNoMore) {
  frames(1);
  tl::Destroy(f->gameObject());
  // The destroy is carried out during this frame, so f must not be used afterwards.
  frames(1);
  recruit({0, 0, 5});
  gm->Win();
  slider->setValue(0.5f);
  // Three figures plus the recruit: the join did happen, with the constructor no longer there to
  // hear it.
  EXPECT_EQ(squad->UnitCount(), 4);
}

TEST_F(FormationTest, WithoutAUnitsControllerTheLookupFailsAndNothingIsBuilt) {
  game();
  tl::GameObject& ui = world.createObject("slider");
  auto& slider = ui.addComponent<tl::Slider>();
  SlideInput* input = nullptr;
  {
    tl::World::CreationBatch batch(world);
    tl::GameObject& o2 = world.createObject("input");
    input = &o2.addComponent<SlideInput>();
    setField(*input, "_slider", ref(slider));
  }
  FormationConstructor& f = constructor(5, input);
  frames(1);
  // Drops what waking logged, so the single line expected below comes from the slide alone.
  log.clear();
  slider.setValue(0.95f);
  EXPECT_EQ(taken(f), 0);
  EXPECT_EQ(log.count("UnitsController: Instance doesn't exist in the scene."), 1);
  game().Win();
  EXPECT_FALSE(f.CanConstruct());
}

TEST_F(FormationTest, TheDisplayDrawsEveryCellGreenWhenTaken) {
  FormationConstructor& f = constructor(3);
  auto& display = world.createObject("display").addComponent<FormationDisplay>();
  setField(display, "_formationConstructor", ref(f));
  world.createObject("bare").addComponent<FormationDisplay>();  // draws nothing
  f.GenerateFormation(Type::CenterBlock, 1);
  const std::vector<tl::GizmoShape> shapes = tl::Gizmos::collect(world);
  ASSERT_EQ(shapes.size(), 1u + 9u);  // the constructor's sphere, then the cells
  EXPECT_EQ(shapes[0].kind, tl::GizmoShape::Kind::WireSphere);
  // Cell [1][1] of a 3 by 3 grid is number 1 * 3 + 1 = 4, after the sphere. It is the only cell
  // one unit takes in CenterBlock.
  const tl::GizmoShape& centre = shapes[1 + 4];
  EXPECT_EQ(centre.color, (tl::Color{0, 1, 0, 1}));
  EXPECT_EQ(centre.center, (tl::Vector3{0, 0, 0}));
  EXPECT_FLOAT_EQ(centre.radius, 0.05f);
  const tl::GizmoShape& first = shapes[1];
  EXPECT_EQ(first.color, tl::Color::white());
  // Cell [0][0] is one step below the centre on both axes, so neighbouring cells are 0.1 apart.
  EXPECT_NEAR(first.center.x, -0.1f, 1e-6f);
  EXPECT_NEAR(first.center.z, -0.1f, 1e-6f);
}

}  // namespace
}  // namespace squad_test
