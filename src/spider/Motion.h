#pragma once
// How much the game moves: the "_AnimationSpeed" setting (slow, normal, fast)
// sets the pace of every card glide and every pause between the table's own
// steps (a completed run leaving, undo, the finish, a demonstration), and the
// "Reduce motion" setting calms it: a card cuts to its place and fades in
// there within a tenth of a second instead of gliding, a card that cannot go
// tints for a moment instead of shaking, and a won game goes straight to a
// still victory panel instead of its show of cards.
namespace Spider::Motion {

constexpr const char* kReduceMotion = "_ReduceMotion";

// The longest a card takes to reach its place with "Reduce motion" on: it
// fades in where it lands over this time.
constexpr float kReducedFadeSeconds = 0.08f;
// The opacity a card that has just landed fades in from.
constexpr float kReducedFadeFrom = 0.35f;
// How long a refused card stays tinted instead of shaking.
constexpr float kRefusalSeconds = 0.3f;

// "Reduce motion" is on.
bool Reduced();
// The animation speed: 0 slow, 1 normal, 2 fast (another stored value counts as normal).
int Speed();
// The table's pause between its own steps at a speed: 0.9, 0.6 or 0.3 seconds.
float PauseSeconds(int speed);
// The beat between two moves the game plays by itself (the finish, a
// demonstration), so the eye can follow: 0.375, 0.25 or 0.125 seconds.
float StepSeconds(int speed);
// A card's glide speed limit at a speed, in screen units a second (its
// approach keeps the same smoothing time at every speed).
float GlideSpeedLimit(int speed);

}  // namespace Spider::Motion
