/*
 * Runs a scene with a scripted player and reports how long the parts of a frame take. RunBench
 * leads: it loads the scene (generating the stress yard if asked), lets PlayIntro finish, plans
 * the route with WalkLoop, adjusts the enemies, and then steps the host frame by frame while
 * ScriptedWalk feeds the input axes. Frames measured after the warm-up add one sample to each row,
 * which Summarise turns into the printed figures. The order matters: the loop is planned from
 * where the intro leaves the player, and before extra enemies can block its view.
 */
#include "app/BenchMode.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/WayPoints.h"
#include "game/player/PlayerController.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace lb::app {

namespace {

using Clock = std::chrono::steady_clock;

// Set while the program's statics are made, before main: the report's
// "first frame after start" counts from here.
const Clock::time_point g_programStart = Clock::now();

// --- the stress scene ---------------------------------------------------------

constexpr float kYard = 200;    // metres a side
constexpr float kCell = 25;     // a wall block stands in the middle of each cell
// Must stay kYard / kCell: 200 / 25 = 8 cells, which leaves the seven inner streets 1 to 7. Walls,
// route and enemies are all laid out from it.
constexpr int kCells = 8;       // kYard / kCell
constexpr int kPlayerLayer = 8;
constexpr int kWallLayer = 9;
constexpr int kEnemyLayer = 10;
// An intro longer than this (a minute of game time) is not waited for.
constexpr int kMaxIntroFrames = 3600;
constexpr int kSkipAfterFrames = 60;
// Enemies added to a scene start at least this far from the player.
constexpr float kNewEnemyClearance = 10;

// The position is the middle of the box: the floor, 1 m thick, is placed at y = -0.5 so that its
// top lies at y = 0, the height of the route points and the enemies' feet.
void Box(Scene& s, Transform* parent, const std::string& name, Vec3 at, Vec3 size, int layer,
         NavArea area) {
    GameObject* o = s.CreateObject(name, parent);
    o->transform().SetPosition(at);
    o->SetLayer(layer);
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    b->navArea = area;
}

// Streets run between the cells, clear of the walls (which keep 6 m from a
// cell's middle); the k-th street (1 .. kCells-1) lies at this coordinate.
float Street(int k) {
    // Street(1) = -100 + 25 = -75, Street(4) = 0 and Street(7) = 75; 0 and kCells would be the
    // yard's edges.
    return -kYard / 2 + kCell * float(k);
}

// Makes the player with the parts its controller points at. The object is switched off first and
// on last, so it is not active while links such as cameraTransform and m_breathAS are still unset.
void StressPlayer(Scene& s) {
    GameObject* p = s.CreateObject("Player");
    p->SetActive(false);
    p->SetTag("Player");
    p->SetLayer(kPlayerLayer);
    p->transform().SetPosition({Street(4), 1, Street(4) - 10});
    auto* capsule = p->AddComponent<CharacterController>();
    capsule->height = 2;
    capsule->radius = 0.4f;
    p->AddComponent<AudioSource>()->SetPlayOnAwake(false);
    GameObject* cam = s.CreateObject("Camera", &p->transform());
    cam->transform().SetLocalPosition({0, 0.8f, 0});
    GameObject* breath = s.CreateObject("Breathing", &p->transform());
    auto* breathing = breath->AddComponent<AudioSource>();
    breathing->SetPlayOnAwake(false);
    breathing->SetVolume(0);
    auto* body = s.CreateObject("Body", &p->transform())->AddComponent<Animator>();
    auto* pc = p->AddComponent<game::PlayerController>();
    pc->walkSpeed = 3;
    pc->runSpeed = 5;
    pc->crouchSpeed = 1.5f;
    pc->mouseSensetivity = 30;
    pc->cameraTransform = &cam->transform();
    pc->normalHeight = 2;
    pc->crouchHeight = 1;
    pc->cameraNormalOffset = 0.8f;
    pc->cameraCrouchOffset = 0.3f;
    pc->obstacleLayers = LayerMask{1u | 1u << kWallLayer};
    pc->clampXaxis = {-60, 60};
    pc->m_unlimitedStamina = true;
    pc->m_breathAS = breathing;
    pc->m_TPS_Player = body;
    p->SetActive(true);
}

// As with the player, the object stays off until its agent, collider and Enemy links are set. The
// position given is that of the feet, so the parts are placed from y = 0 up: the capsule's middle
// at 0.95 is half its 1.9 m height.
void StressEnemy(Scene& s, Transform* parent, int i, Vec3 feet) {
    GameObject* o = s.CreateObject("Enemy" + std::to_string(i), parent);
    o->SetActive(false);
    o->SetTag("Enemy");
    o->SetLayer(kEnemyLayer);
    o->transform().SetPosition(feet);
    auto* agent = o->AddComponent<NavMeshAgent>();
    agent->speed = 2;
    agent->acceleration = 12;
    agent->angularSpeed = 300;
    agent->stoppingDistance = 0.6f;
    agent->radius = 0.35f;
    agent->height = 1.9f;
    o->AddComponent<Animator>();
    o->AddComponent<AudioSource>()->SetPlayOnAwake(false);
    // The body the player's sight and the doors' triggers see, as in the game.
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->radius = 0.35f;
    capsule->height = 1.9f;
    capsule->center = {0, 0.95f, 0};
    capsule->navArea = NavArea::Ignore;
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    GameObject* head = s.CreateObject("Head", &o->transform());
    head->transform().SetLocalPosition({0, 1.6f, 0});
    GameObject* kill = s.CreateObject("KillPos", &o->transform());
    kill->transform().SetLocalPosition({0, 1, 1});
    auto* e = o->AddComponent<game::Enemy>();
    e->head = &head->transform();
    e->playerKillPos = &kill->transform();
    // Layers 0, 8 and 9: 1 + 256 + 512 = 769. The player's layer is in, the enemies' layer 10 is
    // not.
    e->searchLayers = LayerMask{1u | 1u << kPlayerLayer | 1u << kWallLayer};
    e->seeDistance = 10;
    e->enemyFOV = {-60, 60};
    e->closeDistance = 2;
    e->lostTime = 6;
    e->patrolTime = 4;
    e->walkSpeed = 2;
    e->killDistance = 0;  // the chase goes on: nobody catches the walker
    e->playerLookSpeed = 240;
    e->wayPointWaitTime = 4;
    e->m_useEnemyInteractPoints = true;
    e->m_radiusToFindInteractObjects = 3;
    o->SetActive(true);
}

// The player's own loop: a ring of streets around the middle of the yard.
void StressLoop(Scene& s) {
    GameObject* loop = s.CreateObject("BenchLoop");
    // Pairs of street numbers for x and z, in walking order. From (-50, -50) each corner lies 50 m
    // from the last along one street, so a full round is 400 m.
    const int ring[][2] = {{2, 2}, {4, 2}, {6, 2}, {6, 4}, {6, 6}, {4, 6}, {2, 6}, {2, 4}};
    int n = 0;
    for (auto& p : ring) {
        std::string name = "Corner";
        name += std::to_string(n++);
        s.CreateObject(name, &loop->transform())->transform().SetPosition({Street(p[0]), 0, Street(p[1])});
    }
}

// --- the walk -------------------------------------------------------------------

float FlatDistance(Vec3 a, Vec3 b) {
    // The parameters are copies, so flattening them leaves the caller's points alone: (3, 5, 4) is
    // 5 m from the origin.
    a.y = b.y = 0;
    return math::Distance(a, b);
}

game::PlayerController* ThePlayer(Scene& s) {
    return s.FindFirst<game::PlayerController>();
}

// Calls the "SkipCutscene" operation of the first active component that
// offers one (what the intro's Skip button does); false when none does.
bool PressSkip(Scene& s) {
    for (Component* c : s.ComponentsInOrder()) {
        if (c->destroyed() || !c->isActiveAndEnabled() || !c->classInfo()) continue;
        if (const OperationInfo* op = c->classInfo()->FindOperation("SkipCutscene")) {
            std::string error;
            return Registry::Call(*c, *op, OperationArg{}, error);
        }
    }
    return false;
}

// --- the report -----------------------------------------------------------------

enum Row { kInput, kPhysics, kPerFrame, kSequences, kAnimation, kNavigation, kAudio, kLate, kOther, kTotal, kRows };
// In the order of Row, whose last entry kRows sizes this table and the sample lists; a new stage
// needs an entry in both at the same place.
const char* const kRowNames[kRows] = {"input",      "physics", "per-frame", "sequences", "animation",
                                      "navigation", "audio",   "late",      "other",     "total"};

std::string Fixed(double v, int digits) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

}  // namespace

// --- public ---------------------------------------------------------------------

bool SetEnemyCount(Host& host, Scene& s, int wanted, std::string& why) {
    std::vector<game::Enemy*> enemies = s.FindAll<game::Enemy>();
    if (int(enemies.size()) >= wanted) {
        // With 5 enemies and 3 wanted, those at index 3 and 4 are switched off. A negative number
        // would become a huge index here and switch nothing off; RunBench calls this only for 0 or
        // more.
        for (size_t i = size_t(wanted); i < enemies.size(); ++i) enemies[i]->gameObject().SetActive(false);
        return true;
    }
    std::string error;
    const Template* t = host.assets().Get<Template>("template", "enemy_stalker", error);
    if (!t) {
        why = "the scene has " + std::to_string(enemies.size()) + " enemies and no enemy template to add more (" +
              error + ")";
        return false;
    }
    std::vector<Vec3> spots;
    if (auto* route = s.FindFirst<game::WayPoints>())
        for (Transform* c : route->transform().children()) spots.push_back(c->position());
    // Not on top of the player: the farthest points first.
    if (game::PlayerController* p = ThePlayer(s)) {
        const Vec3 at = p->transform().position();
        std::erase_if(spots, [&](const Vec3& v) { return FlatDistance(v, at) < kNewEnemyClearance; });
        std::stable_sort(spots.begin(), spots.end(),
                         [&](const Vec3& a, const Vec3& b) { return FlatDistance(a, at) > FlatDistance(b, at); });
    }
    if (spots.empty()) {
        why = "the scene has no patrol route point away from the player to put more enemies on";
        return false;
    }
    Transform* parent = nullptr;  // beside the scene's own enemies
    if (!enemies.empty()) parent = enemies.front()->transform().parent();
    for (int i = int(enemies.size()), k = 0; i < wanted; ++i, ++k) {
        // Goes round the points again when there are more copies than points: with 4 points,
        // copies 0 and 4 share the first one.
        const Vec3 at = spots[size_t(k) % spots.size()];
        GameObject* o = s.Instantiate(*t, at, math::Identity(), parent);
        if (!o) {
            why = "the enemy template could not be made";
            return false;
        }
        o->SetName("BenchEnemy" + std::to_string(k));
    }
    return true;
}

bool BuildStressScene(Scene& s, int enemies) {
    GameObject* level = s.CreateObject("Level");
    Box(s, &level->transform(), "Floor", {0, -0.5f, 0}, {kYard, 1, kYard}, 0, NavArea::Walkable);
    // Border walls keep everyone in the yard.
    for (int side = 0; side < 4; ++side) {
        // The border walls are 0.5 m thick with their middle at 100.25, so the inner face lies
        // exactly on the yard's edge at 100. Sides 0 and 1 run along x at -z and +z, sides 2 and 3
        // along z at -x and +x.
        const float h = kYard / 2 + 0.25f;
        const bool alongX = side < 2;
        const float sign = side % 2 ? 1.f : -1.f;
        Box(s, &level->transform(), "Border" + std::to_string(side),
            alongX ? Vec3(0, 1.5f, sign * h) : Vec3(sign * h, 1.5f, 0),
            alongX ? Vec3(kYard + 1, 3, 0.5f) : Vec3(0.5f, 3, kYard + 1), kWallLayer, NavArea::Obstacle);
    }
    // A wall and a crate in every cell, the walls turned every other cell:
    // they break the sight lines and make the routes bend.
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            // Middle of the cell: for i = 0 it is -100 + 25 * 0.5 = -87.5. A wall reaches 6 m from
            // it and the street is 12.5 m away, which leaves 6.5 m between them.
            const Vec3 mid(-kYard / 2 + kCell * (float(i) + 0.5f), 0, -kYard / 2 + kCell * (float(j) + 0.5f));
            const bool turned = (i + j) % 2 != 0;
            const std::string n = std::to_string(i) + "_" + std::to_string(j);
            Box(s, &level->transform(), "Wall" + n, mid + Vec3(0, 1.5f, 0),
                turned ? Vec3(0.5f, 3, 12) : Vec3(12, 3, 0.5f), kWallLayer, NavArea::Obstacle);
            Box(s, &level->transform(), "Crate" + n, mid + (turned ? Vec3(3, 0.5f, 0) : Vec3(0, 0.5f, 3)),
                Vec3(1.5f, 1, 1.5f), kWallLayer, NavArea::Obstacle);
        }

    // The patrol route: every street crossing.
    GameObject* route = s.CreateObject("Route");
    route->AddComponent<game::WayPoints>();
    int wp = 0;
    for (int i = 1; i < kCells; ++i)
        for (int j = 1; j < kCells; ++j)
            s.CreateObject("WP" + std::to_string(wp++), &route->transform())
                ->transform()
                .SetPosition({Street(i), 0, Street(j)});

    StressLoop(s);
    StressPlayer(s);

    // Enemies spread along the streets, half of them on the ones along x.
    GameObject* group = s.CreateObject("Enemies");
    for (int i = 0; i < enemies; ++i) {
        // Pairs share a street number: enemies 0 and 1 take street 1, 12 and 13 street 7, 14 and
        // 15 street 1 again. The odd one of a pair goes on the street along z.
        const int street = 1 + (i / 2) % (kCells - 1);
        // A low-discrepancy walk keeps neighbours on a street apart.
        const float u = std::fmod(0.5f + 0.6180339887f * float(i / 2 / (kCells - 1)) + 0.37f * float(street), 1.0f);
        // Keeps 4 m from either end: u from 0 to 1 maps to -96 up to 96. Enemy 0 has u = 0.5 +
        // 0.37 = 0.87 and stands at x = 71.04 on the street z = -75.
        const float along = -kYard / 2 + 4 + (kYard - 8) * u;
        const Vec3 at = i % 2 ? Vec3(Street(street), 0, along) : Vec3(along, 0, Street(street));
        StressEnemy(s, &group->transform(), i, at);
    }
    return true;
}

// The player counts as held while locked or lockedByDying is set, and frames run until both are
// clear. Returns 0 at once when the player is free or absent. Skip gets a single try, also when
// the caller passes no place for the answer.
int PlayIntro(Host& host, float frameSeconds, bool* skipped) {
    Scene* scene = host.scenes().active();
    if (!scene) return -1;
    int frames = 0;
    for (; frames < kMaxIntroFrames; ++frames) {
        game::PlayerController* p = ThePlayer(*scene);
        if (!p || !(p->locked || p->lockedByDying)) break;
        // After a second of it, the walker presses Skip, as a player would.
        if (frames == kSkipAfterFrames && PressSkip(*scene) && skipped) *skipped = true;
        host.RunFrame(frameSeconds);
        // Tested before the loop comes round, because the scene pointer must not be asked for the
        // player once that scene has been replaced.
        if (host.scenes().active() != scene) return -1;
    }
    return frames;
}

void KeepTheChaseGoing(Scene& s) {
    for (game::Enemy* e : s.FindAll<game::Enemy>(true)) e->killDistance = 0;
}

std::vector<Vec3> WalkLoop(Scene& s) {
    std::vector<Vec3> loop;
    if (GameObject* own = s.FindObject("BenchLoop")) {
        for (Transform* c : own->transform().children()) loop.push_back(c->position());
        if (!loop.empty()) return loop;
    }
    game::PlayerController* player = ThePlayer(s);
    if (!player) return loop;
    const Vec3 start = player->transform().position();
    std::vector<Vec3> points;
    if (auto* route = s.FindFirst<game::WayPoints>())
        for (Transform* c : route->transform().children()) points.push_back(c->position());
    if (points.size() < 2) {
        // A ring of 6 m around where the player stands.
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * math::kPi / 4;
            // Eight corners 45 degrees apart: i = 0 is 6 m along x, i = 2 is 6 m along z.
            loop.push_back(start + Vec3(6 * std::cos(a), 0, 6 * std::sin(a)));
        }
        return loop;
    }
    // Nearest first from the player, each next point in plain view of the
    // last (over the walkable surface, and no collider, such as a closed
    // door, in between); then back the same way.
    NavMeshSystem* nav = s.FindSystem<NavMeshSystem>();
    const float eye = start.y;
    // Two tests have to pass: a ray over the navigation mesh, if there is one, and a physics ray.
    // The second runs level at the height of the player's position, since a ray between points on
    // the floor could meet the floor itself.
    auto clear = [&](const Vec3& a, const Vec3& b) {
        if (nav && nav->mesh() && nav->mesh()->Raycast(a, b).hit) return false;
        const Vec3 from(a.x, eye, a.z), to(b.x, eye, b.z);
        const float d = math::Distance(from, to);
        RaycastHit hit;
        return d < 1e-3f || !Physics::Raycast(s, from, (to - from) / d, hit, d);
    };
    std::vector<Vec3> ahead;
    Vec3 at = start;
    for (;;) {
        // Distance is tested before sight, so rays are cast only for points nearer than the best
        // so far. The chosen point is removed, which ends the loop when none is left or none is in
        // view.
        auto best = points.end();
        for (auto it = points.begin(); it != points.end(); ++it)
            if ((best == points.end() || FlatDistance(*it, at) < FlatDistance(*best, at)) && clear(at, *it))
                best = it;
        if (best == points.end()) break;
        at = *best;
        ahead.push_back(at);
        points.erase(best);
    }
    if (ahead.empty()) return loop;
    loop = ahead;
    // Neither end is repeated, as the walk wraps round by itself: A B C D becomes A B C D C B.
    // With one or two points nothing is added.
    for (size_t i = ahead.size() - 1; i-- > 1;) loop.push_back(ahead[i]);
    return loop;
}

// Only a reference to the scene is kept, so no Steer may follow once that scene is gone; RunBench
// makes a new walk then. The first leg is planned by the first Steer.
ScriptedWalk::ScriptedWalk(Scene& scene, std::vector<Vec3> loop) : m_scene(scene), m_loop(std::move(loop)) {}

void ScriptedWalk::PlanLeg() {
    m_leg.clear();
    m_corner = 0;
    game::PlayerController* player = ThePlayer(m_scene);
    if (!player || m_loop.empty()) return;
    const Vec3 from = player->transform().position();
    const Vec3 to = m_loop[m_next];
    if (NavMeshSystem* nav = m_scene.FindSystem<NavMeshSystem>(); nav && nav->mesh()) {
        NavPath path = nav->mesh()->CalculatePath(from, to);
        // The first corner is left out as the path's start, where the player stands. Without a
        // usable path the leg is the straight line to the loop corner, so it is empty only without
        // a player or a loop.
        if (path.status != NavPathStatus::Invalid && path.corners.size() >= 2)
            m_leg.assign(path.corners.begin() + 1, path.corners.end());
    }
    if (m_leg.empty()) m_leg.push_back(to);
}

// Sets the axes from what the last frame did: measures the ground covered, drops corners that were
// reached, leaves a blocked leg, then turns and walks towards the current corner.
void ScriptedWalk::Steer(Input& input, float dt) {
    // Zeroed first so that an early return leaves the player standing instead of repeating the
    // last frame's input.
    input.SetAxis("Vertical", 0);
    input.SetAxis("Horizontal", 0);
    input.SetAxis("Mouse X", 0);
    input.SetAxis("Mouse Y", 0);
    game::PlayerController* player = ThePlayer(m_scene);
    if (!player || m_loop.empty() || !(dt > 0)) return;
    Transform& body = player->transform();
    const Vec3 here = body.position();
    if (!m_started) {
        m_started = true;
        m_last = here;
        PlanLeg();
    }
    const float step = FlatDistance(here, m_last);
    m_walked += step;
    m_last = here;

    // Next corner of the leg, next leg at its end.
    while (m_corner < m_leg.size() && FlatDistance(here, m_leg[m_corner]) < 0.75f) ++m_corner;
    // The corners of this leg have all come within 0.75 m. The loop index wraps, so the walk goes
    // on round after round, and the new leg starts with no stuck time.
    if (m_corner >= m_leg.size()) {
        ++m_reached;
        m_next = (m_next + 1) % m_loop.size();
        PlanLeg();
        m_stuck = 0;
        if (m_leg.empty()) return;
    }
    // Held against something for long: go on to the next corner of the loop.
    m_stuck = step < 0.2f * dt ? m_stuck + dt : 0;
    // m_stuck adds up while the player moves slower than 0.2 m/s, about 0.0033 m in a 1/60 s
    // frame, and one faster frame clears it. The corner given up is not counted in m_reached.
    if (m_stuck > 1.5f) {
        m_next = (m_next + 1) % m_loop.size();
        PlanLeg();
        m_stuck = 0;
    }
    if (m_corner >= m_leg.size()) return;

    Vec3 f = body.forward(), d = m_leg[m_corner] - here;
    f.y = d.y = 0;
    if (math::Magnitude(d) < 1e-4f || math::Magnitude(f) < 1e-4f) return;
    f = math::Normalize(f);
    d = math::Normalize(d);
    // Signed angle from the facing to the target, flattened to the ground: from +z to +x it is
    // +90.
    const float turn = std::atan2(glm::cross(f, d).y, glm::dot(f, d)) * 180.0f / math::kPi;  // degrees
    const float maxTurn = 360.0f * dt;
    const float want = std::clamp(turn, -maxTurn, maxTurn);
    // With a sensitivity of 30 and 1/60 s, one unit turns 1 degree. A target at 90 degrees is
    // limited to 360 / 60 = 6 degrees this frame, so Mouse X is 6.
    const float perUnit = 2 * player->mouseSensetivity * dt;  // degrees per unit of "Mouse X"
    if (perUnit > 0) input.SetAxis("Mouse X", want / perUnit);
    // Slows to a quarter while the target is 45 degrees or more off, which keeps the turn tight
    // instead of a wide arc.
    input.SetAxis("Vertical", std::abs(turn) < 45 ? 1.0f : 0.25f);
}

StageFigures Summarise(const std::string& name, std::vector<double> samples) {
    StageFigures r;
    r.name = name;
    if (samples.empty()) return r;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // With an even count the two middle samples are averaged: for 10 samples, those at index 4 and
    // 5. The factor 1e3 turns seconds into milliseconds.
    r.median = (n % 2 ? samples[n / 2] : 0.5 * (samples[n / 2 - 1] + samples[n / 2])) * 1e3;
    // Nearest rank: the smallest sample with at least 95% of them at or below it.
    const size_t rank = size_t(std::ceil(0.95 * double(n)));
    // 20 samples give rank 19 and index 18; 10 samples give ceil(9.5) = 10, the largest. The clamp
    // keeps the rank within 1 to n before 1 is taken off.
    r.p95 = samples[std::clamp<size_t>(rank, 1, n) - 1] * 1e3;
    r.max = samples.back() * 1e3;
    return r;
}

long long PeakMemoryBytes() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    return static_cast<long long>(u.ru_maxrss) * 1024;  // kilobytes on Linux
}

int RunBench(Host& host, const BenchOptions& o, std::ostream& out, std::ostream& err) {
    const bool stress = o.scene == kStressScene;
    // In the stress yard -1 becomes 100 enemies; in another scene it stays -1, and the enemies are
    // left as they are.
    const int enemies = stress ? (o.enemies >= 0 ? o.enemies : kStressDefaultEnemies) : o.enemies;
    // A scene that already has this name is kept. The count is captured by value because the
    // builder is handed to the scene list and may run later than this statement, at the load.
    if (stress && !host.scenes().HasScene(kStressScene))
        host.scenes().AddScene(kStressScene, [enemies](Scene& s) { return BuildStressScene(s, enemies); });
    if (!host.scenes().HasScene(o.scene)) {
        err << "lastbell: there is no scene '" << o.scene << "' (the scenes: ";
        const auto names = host.scenes().SceneNames();
        for (size_t i = 0; i < names.size(); ++i) err << (i ? ", " : "") << names[i];
        err << (names.empty() ? "" : ", ") << kStressScene << ")\n";
        return 2;
    }

    const auto loadStart = Clock::now();
    if (!host.scenes().LoadNow(o.scene) || !host.scenes().active()) {
        err << "lastbell: the scene '" << o.scene << "' could not be loaded\n";
        return 2;
    }
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
    Scene* scene = host.scenes().active();
    // An intro keeps the player still (and the enemies away): it plays out
    // first, unmeasured, as a player would sit through it.
    bool skipped = false;
    const int introFrames = PlayIntro(host, o.frameSeconds, &skipped);
    if (introFrames < 0) {
        err << "lastbell: the scene '" << o.scene << "' left for '" << host.scenes().activeName()
            << "' during its intro\n";
        return 2;
    }
    // The walk is planned before enemies are added: they are no walls.
    std::vector<Vec3> loop = WalkLoop(*scene);
    if (!stress && enemies >= 0) {
        std::string why;
        if (!SetEnemyCount(host, *scene, enemies, why)) {
            err << "lastbell: --enemies " << enemies << " in '" << o.scene << "': " << why << '\n';
            return 2;
        }
    }
    // Comes after SetEnemyCount so that the copies it added get the same setting; a catch could
    // otherwise replace the scene during the measurement.
    KeepTheChaseGoing(*scene);
    scene->SetSystemProfiling(true);
    auto walk = std::make_unique<ScriptedWalk>(*scene, std::move(loop));
    const bool hasPlayer = ThePlayer(*scene) != nullptr;

    std::vector<std::vector<double>> rows(kRows);
    for (auto& r : rows) r.reserve(size_t(o.frames));
    double chasing = 0, searching = 0, firstFrameMs = -1;
    // Steering corners looked for during the measured frames.
    long long cornerSearches = 0;
    auto cornersSoFar = [](Scene& s) {
        NavMeshSystem* nav = NavMeshSystem::Of(s);
        return nav ? nav->cornerSearches() : 0;
    };
    int sceneChanges = 0, measured = 0;
    float walkedBefore = 0;
    int reachedBefore = 0;
    const int total = o.warmup + o.frames;
    for (int frame = 0; frame < total; ++frame) {
        walk->Steer(host.input(), o.frameSeconds);
        Scene* before = host.scenes().active();
        const long long cornersBefore = cornersSoFar(*scene);
        const auto t0 = Clock::now();
        host.RunFrame(o.frameSeconds);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (firstFrameMs < 0)
            firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - g_programStart).count();
        Scene* now = host.scenes().active();
        if (now != before || !now) {
            // The scene replaced itself (a catch, a restart): the old one's
            // timings went with it; carry on in the new one.
            ++sceneChanges;
            if (!now) break;
            walkedBefore += walk->walked();
            reachedBefore += walk->reached();
            scene = now;
            scene->SetSystemProfiling(true);
            walk = std::make_unique<ScriptedWalk>(*scene, WalkLoop(*scene));
            // The frame that changed the scene gives no sample, so fewer than o.frames may be
            // measured.
            continue;
        }
        if (frame < o.warmup) continue;
        cornerSearches += cornersSoFar(*scene) - cornersBefore;
        const auto& st = host.runner().lastStageTimes();
        auto at = [&](FrameStage s) { return st[size_t(s)]; };
        const double nav = scene->SystemSeconds<NavMeshSystem>();
        const double anim = scene->SystemSeconds<AnimationSystem>();
        const double audio = scene->SystemSeconds<AudioSystem>();
        rows[kInput].push_back(at(FrameStage::Input));
        rows[kPhysics].push_back(at(FrameStage::Physics));
        // Navigation is timed within the Update stage and has its own row, so it is taken out
        // here: 3 ms with 1.2 ms of navigation leaves 1.8. The max stops separately taken times
        // from giving a negative figure. The late row does the same with animation and audio.
        rows[kPerFrame].push_back(std::max(0.0, at(FrameStage::Update) - nav));
        rows[kSequences].push_back(at(FrameStage::Sequences));
        rows[kAnimation].push_back(anim);
        rows[kNavigation].push_back(nav);
        rows[kAudio].push_back(audio);
        rows[kLate].push_back(std::max(0.0, at(FrameStage::Late) - anim - audio));
        rows[kOther].push_back(at(FrameStage::FirstFrame) + at(FrameStage::Render) + at(FrameStage::EndOfFrame));
        // Wall time around RunFrame, not the sum of the rows, so it also covers work between the
        // stages.
        rows[kTotal].push_back(seconds);
        ++measured;
        // Adds up enemies over the frames: a sum of 1500 over 600 frames prints as 2.50 on
        // average. One that sees the player counts as chasing even if searchPlayer is set too, so
        // none is counted twice.
        for (const game::Enemy* e : scene->FindAll<game::Enemy>()) {
            chasing += e->seePlayer ? 1 : 0;
            searching += (!e->seePlayer && e->searchPlayer) ? 1 : 0;
        }
    }

    const int enemyCount = int(scene->FindAll<game::Enemy>().size());
    out << "bench " << o.scene << ": " << enemyCount << " enemies, " << measured << " frames of "
        << Fixed(o.frameSeconds * 1e3, 3) << " ms after " << o.warmup << " warm-up frames\n";
    out << "load: " << Fixed(loadMs, 2) << " ms (navigation mesh included)\n";
    if (introFrames > 0)
        out << "intro: " << introFrames << " frames before the player could walk" << (skipped ? ", skipped" : "")
            << " (not measured)\n";
    out << "first frame: " << Fixed(firstFrameMs, 2) << " ms after the program started\n";
    out << std::left << std::setw(12) << "stage" << std::right << std::setw(12) << "median ms" << std::setw(12)
        << "p95 ms" << std::setw(12) << "max ms" << '\n';
    for (int r = 0; r < kRows; ++r) {
        const StageFigures f = Summarise(kRowNames[r], rows[size_t(r)]);
        out << std::left << std::setw(12) << f.name << std::right << std::setw(12) << Fixed(f.median, 4)
            << std::setw(12) << Fixed(f.p95, 4) << std::setw(12) << Fixed(f.max, 4) << '\n';
    }
    out << "peak memory: " << Fixed(double(PeakMemoryBytes()) / (1024.0 * 1024.0), 1) << " MB\n";
    if (hasPlayer)
        out << "player: walked " << Fixed(walkedBefore + walk->walked(), 1) << " m, "
            << (reachedBefore + walk->reached()) << " loop corners reached\n";
    else
        out << "player: none in the scene\n";
    // Stays 0 when nothing was measured, which prints averages of 0 instead of dividing by zero.
    const double per = measured > 0 ? 1.0 / measured : 0;
    out << "enemies: chasing " << Fixed(chasing * per, 2) << ", searching " << Fixed(searching * per, 2)
        << " on average\n";
    if (enemyCount > 0 && measured > 0)
        out << "steering corners: looked for " << Fixed(double(cornerSearches) * per / enemyCount, 3)
            << " times an enemy a frame\n";
    if (sceneChanges > 0) out << "scene changes: " << sceneChanges << '\n';
    return 0;
}

}  // namespace lb::app
