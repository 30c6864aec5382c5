#pragma once
// The two piles of the end-of-game show whose cards follow a path: the circle,
// round which each card makes a trip and vanishes, and the square (a diamond
// standing on its corners), on whose outline the cards are laid one by one.
// A path is a list of vertices in the pile's own layout coordinates, the
// offsets of a card's place from the pile's place.
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "spider/Pile.h"

namespace Spider {

class PathPile : public Pile {
public:
    bool isShafle = false;  // shuffle mode: cards go to a vertex and stay; otherwise they travel
    int HorizontalLeftHandEnterPoint = 0;
    int VerticalLeftHandEnterPoint = 0;
    int HorizontalRightHandEnterPoint = 0;
    int VerticalRigthHandEnterPoint = 0;
    // Travel direction per orientation and hand: true backwards (decreasing vertex numbers).
    bool bySecondArrowHorizontalLeftHand = true;
    bool bySecondArrowHorizontalRightHand = true;
    bool bySecondArrowVerticalLeftHand = true;
    bool bySecondArrowVerticalRightHand = true;
    int shafleRadius = 100;  // radius of the path in shuffle mode
    int vertexCount = 36;
    std::vector<engine::Vec2> path;
    float speed = 16;  // layout units a travelling card moves per frame
    int enterPoint = 0;
    bool bySecondArrow = true;
    bool isStop = false;  // ends every trip under way

    // Builds the path and clears isStop.
    void Initialize() override;
    // Takes the enter point and the direction for the current orientation and hand.
    void SetParameters();
    // Vertex n of the path (n is wrapped into the path); the origin when it has none.
    engine::Vec2 GetVertexPoint(int n) const;

protected:
    // The radius of the current mode.
    virtual int Radius() const = 0;
    virtual std::vector<engine::Vec2> BuildPath(int radius) const = 0;
    // Appends the card and puts its view under this pile where it is now on
    // screen; false when the card has no view to move.
    bool TakeCard(Card* card);
    // The usual glide of a card to a place of this pile.
    void GlideTo(Card* card, engine::Vec2 at);
};

class CirclePile : public PathPile {
public:
    int CircleRadius = 250;

    // Vertex n of a circle of vertexCount points lies at the angle 2πn/vertexCount.
    static std::vector<engine::Vec2> CirclePath(int radius, int vertexCount);
    // The vertices a trip visits from the enter point: backwards down to 0 and
    // once more round to 0; forwards up to the last vertex and once more round to it.
    static std::vector<int> TripVertices(int enterPoint, int vertexCount, bool backwards);

    // In trip mode the card travels the trip and then vanishes; in shuffle
    // mode it glides to a vertex drawn at random.
    void Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle) override;

protected:
    int Radius() const override { return isShafle ? shafleRadius : CircleRadius; }
    std::vector<engine::Vec2> BuildPath(int radius) const override { return CirclePath(radius, vertexCount); }
};

class SquarePile : public PathPile {
public:
    int pathRadius = 270;
    int lastIndex = 0;  // the vertex of the last card laid out

    // The diamond's outline: vertex 0 is the right corner (r, 0); the first
    // half runs over the upper edges towards the left corner, the second half,
    // from the right, over the lower edges to the left corner.
    static std::vector<engine::Vec2> SquarePath(int radius, int vertexCount);
    // The vertex the next card of a show goes to after the one at lastIndex.
    static int NextIndex(int lastIndex, int vertexCount);

    // In trip mode the card glides to the next vertex and stays there; in
    // shuffle mode it goes to the enter point.
    void Add(bool isSet, Card* card, bool isFlip, bool isInsertInTheMiddle) override;

protected:
    int Radius() const override { return isShafle ? shafleRadius : pathRadius; }
    std::vector<engine::Vec2> BuildPath(int radius) const override { return SquarePath(radius, vertexCount); }
};

}  // namespace Spider
