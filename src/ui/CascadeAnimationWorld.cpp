#include "ui/CascadeAnimationWorld.h"

#include <box2d/box2d.h>

namespace Spider {

namespace {

constexpr uint16 kEdgeCategory = 0x0001;
constexpr uint16 kCardCategory = 0x0002;

b2Vec2 ToWorld(engine::Vec2 v) {
    return {v.x / CascadeAnimationWorld::kUnitsPerMeter, v.y / CascadeAnimationWorld::kUnitsPerMeter};
}
engine::Vec2 FromWorld(b2Vec2 v) {
    return {v.x * CascadeAnimationWorld::kUnitsPerMeter, v.y * CascadeAnimationWorld::kUnitsPerMeter};
}
int Index(CascadeAnimationWorld::Edge e) { return static_cast<int>(e); }

}  // namespace

CascadeAnimationWorld::CascadeAnimationWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0, -kGravity / kUnitsPerMeter))) {
    // A long thin card falls fast: no body may sleep on the bottom edge and
    // stop bouncing while the show still wants it to move.
    world_->SetAllowSleeping(false);
}

CascadeAnimationWorld::~CascadeAnimationWorld() = default;

void CascadeAnimationWorld::SetEdges(const engine::Rect& screen) {
    floorY_ = ToWorld(screen.min).y;
    for (int i = 0; i < 3; ++i) {
        const bool enabled = edges_[i] ? edges_[i]->IsEnabled() : false;
        if (edges_[i]) world_->DestroyBody(edges_[i]);
        // The bottom reaches a screen's width past each side, so a card that
        // has left the screen still falls as it would beside it.
        const float w = screen.Width();
        engine::Vec2 a, b;
        switch (i) {
            case 0:
                a = {screen.min.x - w, screen.min.y};
                b = {screen.max.x + w, screen.min.y};
                break;
            case 1:
                a = {screen.min.x, screen.min.y};
                b = {screen.min.x, screen.max.y + screen.Height()};
                break;
            default:
                a = {screen.max.x, screen.min.y};
                b = {screen.max.x, screen.max.y + screen.Height()};
                break;
        }
        b2BodyDef def;
        def.type = b2_staticBody;
        edges_[i] = world_->CreateBody(&def);
        b2EdgeShape shape;
        shape.SetTwoSided(ToWorld(a), ToWorld(b));
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.friction = 0;
        fixture.restitution = bounciness_[i];
        fixture.restitutionThreshold = 0.2f;
        fixture.filter.categoryBits = kEdgeCategory;
        fixture.filter.maskBits = kCardCategory;
        edges_[i]->CreateFixture(&fixture);
        edges_[i]->SetEnabled(enabled);
    }
}

void CascadeAnimationWorld::EnableEdge(Edge edge, bool enabled) {
    if (b2Body* b = edges_[Index(edge)]) b->SetEnabled(enabled);
}

bool CascadeAnimationWorld::EdgeEnabled(Edge edge) const {
    const b2Body* b = edges_[Index(edge)];
    return b && b->IsEnabled();
}

void CascadeAnimationWorld::SetBounciness(Edge edge, float bounciness) {
    bounciness_[Index(edge)] = bounciness;
    if (b2Body* b = edges_[Index(edge)])
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(bounciness);
}

int CascadeAnimationWorld::AddCard(const engine::Rect& rect, float gravityScale) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = ToWorld(rect.Center());
    def.fixedRotation = true;  // a card falls flat, as it lay on the table
    def.bullet = true;         // fast enough to pass through an edge within a step otherwise
    def.gravityScale = gravityScale;
    b2Body* body = world_->CreateBody(&def);
    b2PolygonShape box;
    const b2Vec2 half = ToWorld(rect.Size() * 0.5f);
    box.SetAsBox(std::max(half.x, 0.01f), std::max(half.y, 0.01f));
    b2FixtureDef fixture;
    fixture.shape = &box;
    // A mass of one, so that a push is the change of speed it makes per second.
    fixture.density = 1.0f / (4 * box.m_vertices[2].x * box.m_vertices[2].y);
    fixture.friction = 0;
    fixture.restitution = 0;
    fixture.filter.categoryBits = kCardCategory;
    fixture.filter.maskBits = kEdgeCategory;
    body->CreateFixture(&fixture);
    cards_[++lastId_] = body;
    return lastId_;
}

void CascadeAnimationWorld::RemoveCard(int id) {
    auto it = cards_.find(id);
    if (it == cards_.end()) return;
    world_->DestroyBody(it->second);
    cards_.erase(it);
}

void CascadeAnimationWorld::Push(int id, engine::Vec2 force) {
    auto it = cards_.find(id);
    if (it == cards_.end()) return;
    // Box2D clears the forces after every step, so the push lasts one step.
    it->second->ApplyForceToCenter(ToWorld(force), true);
}

engine::Vec2 CascadeAnimationWorld::Center(int id) const {
    auto it = cards_.find(id);
    return it == cards_.end() ? engine::Vec2{} : FromWorld(it->second->GetPosition());
}

engine::Vec2 CascadeAnimationWorld::Velocity(int id) const {
    auto it = cards_.find(id);
    return it == cards_.end() ? engine::Vec2{} : FromWorld(it->second->GetLinearVelocity());
}

void CascadeAnimationWorld::Advance(double seconds) {
    if (seconds <= 0) return;
    pending_ += seconds;
    // A long frame (a stall, a window dragged about) is not caught up with
    // all at once: the cards slow down for it instead of jumping.
    constexpr int kMaxSteps = 8;
    int steps = 0;
    while (pending_ + 1e-9 >= kStep && steps < kMaxSteps) {
        world_->Step(static_cast<float>(kStep), 8, 3);
        HoldOnFloor();
        pending_ -= kStep;
        ++steps;
    }
    if (steps == kMaxSteps) pending_ = 0;
}

void CascadeAnimationWorld::HoldOnFloor() {
    // A card falling fast may sink into the bottom within one step before the
    // contact turns it round; it is put back on the bottom, bouncing as the
    // contact would have made it, so no card ever dips below the screen.
    if (!EdgeEnabled(Edge::Bottom)) return;
    const float restitution = bounciness_[Index(Edge::Bottom)];
    for (auto& [id, body] : cards_) {
        const b2Fixture* f = body->GetFixtureList();
        if (!f || f->GetType() != b2Shape::e_polygon) continue;
        const float half = static_cast<const b2PolygonShape*>(f->GetShape())->m_vertices[2].y;
        const b2Vec2 at = body->GetPosition();
        if (at.y - half >= floorY_) continue;
        body->SetTransform({at.x, floorY_ + half}, body->GetAngle());
        b2Vec2 v = body->GetLinearVelocity();
        if (v.y < 0) v.y = -v.y * restitution;
        body->SetLinearVelocity(v);
    }
}

// ------------------------------------------------------------------ CascadeBody

CascadeBody::CascadeBody(std::shared_ptr<CascadeAnimationWorld> world, const engine::Rect& rect,
                         float gravityScale)
    : world_(world) {
    if (world) id_ = world->AddCard(rect, gravityScale);
}

CascadeBody::~CascadeBody() {
    if (auto w = world_.lock()) w->RemoveCard(id_);
}

bool CascadeBody::Alive() const {
    auto w = world_.lock();
    return w && w->HasCard(id_);
}

void CascadeBody::Push(engine::Vec2 force) {
    if (auto w = world_.lock()) w->Push(id_, force);
}

engine::Vec2 CascadeBody::Center() const {
    auto w = world_.lock();
    return w ? w->Center(id_) : engine::Vec2{};
}

}  // namespace Spider
