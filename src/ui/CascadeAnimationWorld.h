#pragma once
// The physics of the falling cards of the cascade: a small Box2D world in
// which each falling card is a box that gravity pulls down, that is pushed
// sideways once and that bounces on the edges of the screen. The cards touch
// the edges only, never one another. Positions and sizes are in canvas units
// (y up); the world works in metres of kUnitsPerMeter units.
#include <map>
#include <memory>

#include "engine/Math.h"

class b2World;
class b2Body;

namespace Spider {

class CascadeAnimationWorld {
public:
    static constexpr float kUnitsPerMeter = 100;
    // Gravity at a gravity scale of 1, in canvas units a second squared; a
    // falling card has a scale of 1000, which makes about a screen's height
    // of fall in a third of a second.
    static constexpr float kGravity = 9.81f;
    // The world moves in fixed steps of this many seconds, two a frame at 60
    // frames a second.
    static constexpr double kStep = 1.0 / 120;

    enum class Edge { Bottom, Left, Right };

    CascadeAnimationWorld();
    ~CascadeAnimationWorld();
    CascadeAnimationWorld(const CascadeAnimationWorld&) = delete;
    CascadeAnimationWorld& operator=(const CascadeAnimationWorld&) = delete;

    // Lays the three edges along the bottom, left and right of the screen.
    void SetEdges(const engine::Rect& screen);
    void EnableEdge(Edge edge, bool enabled);
    bool EdgeEnabled(Edge edge) const;
    // The bounciness of an edge: the share of its speed a card keeps when it
    // bounces off it (above 1 it leaves faster than it came).
    void SetBounciness(Edge edge, float bounciness);

    // A falling card whose rectangle is rect; answers its number.
    int AddCard(const engine::Rect& rect, float gravityScale);
    void RemoveCard(int id);
    bool HasCard(int id) const { return cards_.count(id) > 0; }
    int CardCount() const { return static_cast<int>(cards_.size()); }
    // A push: the force (canvas units a second squared on a card, whose mass
    // is 1) acts during the next step of the world only.
    void Push(int id, engine::Vec2 force);
    engine::Vec2 Center(int id) const;
    engine::Vec2 Velocity(int id) const;

    // Runs the world on by that many seconds, in fixed steps.
    void Advance(double seconds);

private:
    void HoldOnFloor();
    std::unique_ptr<b2World> world_;
    float floorY_ = 0;  // the bottom edge, in world units
    b2Body* edges_[3] = {nullptr, nullptr, nullptr};
    float bounciness_[3] = {0.8f, 0.8f, 0.8f};
    std::map<int, b2Body*> cards_;
    int lastId_ = 0;
    double pending_ = 0;  // seconds not yet stepped
};

// A falling card's place in the world, for as long as its animation holds it:
// the card leaves the world when this goes, even once the world is gone.
class CascadeBody {
public:
    CascadeBody() = default;
    CascadeBody(std::shared_ptr<CascadeAnimationWorld> world, const engine::Rect& rect, float gravityScale);
    ~CascadeBody();
    CascadeBody(const CascadeBody&) = delete;
    CascadeBody& operator=(const CascadeBody&) = delete;

    bool Alive() const;
    void Push(engine::Vec2 force);
    engine::Vec2 Center() const;

private:
    std::weak_ptr<CascadeAnimationWorld> world_;
    int id_ = 0;
};

}  // namespace Spider
