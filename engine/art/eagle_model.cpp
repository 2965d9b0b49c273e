/*
 * Builds a low-poly eagle from code and moves it without a skeleton. The art half turns a look's
 * colours into six meshes by joining rings into shells and outlines into thin slabs. The component
 * half keeps one child entity per part, gives each the mesh for the chosen look, and in every
 * animate call works out a wing angle and a lean and writes them to the children's local
 * transforms. The entity's own transform is only read, so the lean never feeds back into the
 * heading it is measured from. Part order is shared by index between names, places, meshes and
 * hinges, so a change to one must be made in all.
 */
#include "engine/art/eagle_model.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/art/mesh_builder.h"
#include "engine/render/render_components.h"

namespace eyrie {

namespace art {

namespace {

constexpr float kTau = 6.28318530718f;

// One cross-section of a shell: its place along Z, its half-width and half-height, and the height
// of its centre. Lists must run from low z to high z, because lathe faces the first cap to -Z and
// the last to +Z.
struct Ring {
    float z, rx, ry, y;
};

// Rings along Z joined into a closed, faceted shell; `paint` colours each facet by its centre.
void lathe(MeshBuilder& b, const std::vector<Ring>& rings, int sides,
           const std::function<Color(Vec3)>& paint) {
    // The quarter turn puts point 0 at the top of the ring. Index `sides` comes round to point 0
    // again, so callers can pass i + 1 without wrapping it.
    auto at = [&](std::size_t k, int i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(sides) + kTau / 4;
        return Vec3(std::cos(a) * rings[k].rx, rings[k].y + std::sin(a) * rings[k].ry, rings[k].z);
    };
    for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
        // A point on the axis midway between the two rings tells quadAway which side of the facet
        // is the inner one.
        const Vec3 inside(0, (rings[k].y + rings[k + 1].y) * 0.5f, (rings[k].z + rings[k + 1].z) * 0.5f);
        for (int i = 0; i < sides; ++i) {
            const Vec3 a = at(k, i), c = at(k, i + 1), d = at(k + 1, i + 1), e = at(k + 1, i);
            b.quadAway(a, c, d, e, paint((a + c + d + e) * 0.25f), inside);
        }
    }
    // Caps at both ends.
    for (std::size_t k : {std::size_t{0}, rings.size() - 1}) {
        // Each cap is a fan around the ring's centre and takes one colour, the one `paint` gives
        // for that centre.
        const Vec3 centre(0, rings[k].y, rings[k].z);
        const Vec3 outward(0, 0, k == 0 ? -1.f : 1.f);
        for (int i = 0; i < sides; ++i)
            b.triangleFacing(centre, at(k, i), at(k, i + 1), paint(centre), outward);
    }
}

// A thin slab between an upper and a lower outline of the same points.
void slab(MeshBuilder& b, const std::vector<Vec3>& lead, const std::vector<Vec3>& trail,
          const std::vector<float>& thickness, const std::function<Color(std::size_t)>& paint) {
    // Half the thickness goes above the outline and half below, so a thickness of 0.03 puts the
    // faces at +0.015 and -0.015. The three lists need equal lengths, and n points make n - 1
    // sections, each painted by its index. The first and last ends get no face.
    const Vec3 lift(0, 0.5f, 0);
    for (std::size_t i = 0; i + 1 < lead.size(); ++i) {
        const Color c = paint(i);
        const Vec3 t0 = lift * thickness[i], t1 = lift * thickness[i + 1];
        const Vec3 inside = (lead[i] + lead[i + 1] + trail[i] + trail[i + 1]) * 0.25f;
        b.triangleFacing(lead[i] + t0, lead[i + 1] + t1, trail[i + 1] + t1, c, axis::up);
        b.triangleFacing(lead[i] + t0, trail[i + 1] + t1, trail[i] + t0, c, axis::up);
        const Color under = shade(c, 0.1f);
        b.triangleFacing(lead[i] - t0, lead[i + 1] - t1, trail[i + 1] - t1, under, -axis::up);
        b.triangleFacing(lead[i] - t0, trail[i + 1] - t1, trail[i] - t0, under, -axis::up);
        b.quadAway(lead[i] - t0, lead[i + 1] - t1, lead[i + 1] + t1, lead[i] + t0, shade(c, 0.15f), inside);
        b.quadAway(trail[i] - t0, trail[i + 1] - t1, trail[i + 1] + t1, trail[i] + t0, shade(c, -0.15f),
                   inside);
    }
}

// Takes the builder's contents by move, so the builder is not to be used again afterwards.
std::shared_ptr<const Mesh> done(MeshBuilder& b) {
    return std::make_shared<const Mesh>(std::move(b).build());
}

std::shared_ptr<const Mesh> body(const EagleLook& look) {
    MeshBuilder b;
    const std::vector<Ring> rings = {{-0.42f, 0.06f, 0.05f, 0.03f}, {-0.28f, 0.14f, 0.12f, 0.01f},
                                     {-0.05f, 0.19f, 0.17f, 0},     {0.18f, 0.18f, 0.17f, 0},
                                     {0.34f, 0.13f, 0.13f, 0.03f},  {0.44f, 0.08f, 0.085f, 0.07f}};
    lathe(b, rings, 8, [&](const Vec3& c) {
        // The band is tested before the belly so that it also runs across the underside. Facet
        // centres decide it: only the strip between the rings at 0.18 and 0.34, centred on z 0.26,
        // lies in the range, while its neighbours at 0.065 and 0.39 fall outside. Moving a ring
        // can therefore widen the band or lose it.
        if (look.hasChestBand && c.z > 0.1f && c.z < 0.34f && c.y < 0.06f)
            return look.chestBand;
        if (c.y < -0.05f)
            return look.belly;
        return c.y > 0.08f ? shade(look.body, 0.06f) : look.body;
    });
    return done(b);
}

std::shared_ptr<const Mesh> head(const EagleLook& look) {
    MeshBuilder b;
    const std::vector<Ring> rings = {{0.38f, 0.07f, 0.075f, 0.07f},
                                     {0.46f, 0.105f, 0.11f, 0.1f},
                                     {0.56f, 0.1f, 0.1f, 0.11f},
                                     {0.64f, 0.06f, 0.065f, 0.1f}};
    // Only the rear strip, centred on z 0.42, can take the nape colour, and there only its upper
    // facets.
    lathe(b, rings, 8, [&](const Vec3& c) { return c.z < 0.47f && c.y > 0.1f ? look.nape : look.head; });
    const Color eye{0.06f, 0.05f, 0.04f, 1};
    const Color iris{0.95f, 0.78f, 0.2f, 1};
    for (float side : {1.f, -1.f}) {
        // The eye lies just outside the head's half-width of 0.1 at this point, so the shell does
        // not cover it. The facing vector carries the side, which lets both eyes use the same
        // point order.
        const Vec3 c(side * 0.101f, 0.135f, 0.565f);
        b.triangleFacing(c + Vec3(0, 0.022f, 0.004f), c + Vec3(0, -0.012f, 0.024f),
                         c + Vec3(0, -0.014f, -0.02f), iris, Vec3(side, 0, 0));
        // The pupil sits 0.002 further out than the iris so the two triangles do not share a plane
        // and flicker.
        const Vec3 p = c + Vec3(side * 0.002f, 0, 0.002f);
        b.triangleFacing(p + Vec3(0, 0.01f, 0), p + Vec3(0, -0.006f, 0.011f), p + Vec3(0, -0.007f, -0.009f),
                         eye, Vec3(side, 0, 0));
    }
    return done(b);
}

std::shared_ptr<const Mesh> beak(const EagleLook& look) {
    MeshBuilder b;
    constexpr int kSides = 5;
    auto ring = [&](float z, float y, float r, int i) {
        const float a = kTau * static_cast<float>(i) / kSides + kTau / 4;
        return Vec3(std::cos(a) * r, y + std::sin(a) * r * 0.9f, z);
    };
    // The tip lies well below the root's centre, 0.03 against 0.09, which gives the bill its
    // downward hook. The root is left open, as it starts at z 0.6 inside the head, which reaches
    // 0.64.
    const Vec3 tip(0, 0.03f, 0.77f);
    for (int i = 0; i < kSides; ++i) {
        // The gape at the root, the hooked bill beyond it.
        b.quadAway(ring(0.6f, 0.09f, 0.05f, i), ring(0.6f, 0.09f, 0.05f, i + 1),
                   ring(0.69f, 0.075f, 0.03f, i + 1), ring(0.69f, 0.075f, 0.03f, i), look.gape,
                   Vec3(0, 0.08f, 0.645f));
        b.triangleAway(ring(0.69f, 0.075f, 0.03f, i), ring(0.69f, 0.075f, 0.03f, i + 1), tip, look.beak,
                       Vec3(0, 0.07f, 0.71f));
    }
    return done(b);
}

std::shared_ptr<const Mesh> tail(const EagleLook& look) {
    MeshBuilder b;
    // Here the slab runs backwards along -Z, so its two outlines are the tail's left and right
    // edges. The end triangles sit at 0.0075 above and below, half of the slab's final thickness
    // of 0.015, and must follow it if it changes.
    const std::vector<Vec3> lead = {{-0.07f, 0.02f, -0.36f}, {-0.2f, 0.0f, -0.74f}};
    const std::vector<Vec3> trail = {{0.07f, 0.02f, -0.36f}, {0.2f, 0.0f, -0.74f}};
    slab(b, lead, trail, {0.03f, 0.015f}, [&](std::size_t) { return look.tail; });
    // The fan's rounded end.
    b.triangleFacing(Vec3(-0.2f, 0.0075f, -0.74f), Vec3(0.2f, 0.0075f, -0.74f), Vec3(0, 0.0075f, -0.8f),
                     shade(look.tail, -0.05f), axis::up);
    b.triangleFacing(Vec3(-0.2f, -0.0075f, -0.74f), Vec3(0.2f, -0.0075f, -0.74f), Vec3(0, -0.0075f, -0.8f),
                     look.tail, -axis::up);
    return done(b);
}

std::shared_ptr<const Mesh> wing(const EagleLook& look, float side) {
    MeshBuilder b;
    // Mirrors the outline for the left wing. The slab orients its faces by direction, not by point
    // order, so one list serves both sides.
    auto p = [&](float x, float z) { return Vec3(side * x, 0, z); };
    // Root to tip: the leading and trailing edges (the wing's hinge is at x = 0).
    const std::vector<Vec3> lead = {p(0, 0.18f), p(0.3f, 0.24f), p(0.6f, 0.16f), p(0.8f, 0.06f),
                                    p(0.87f, -0.04f)};
    const std::vector<Vec3> trail = {p(0, -0.22f), p(0.3f, -0.3f), p(0.6f, -0.3f), p(0.76f, -0.27f),
                                     p(0.85f, -0.2f)};
    // Coverts, the arm, then the primaries shading into the tip colour.
    const Color sections[4] = {shade(look.wing, 0.06f), look.wing, lerp(look.wing, look.wingTip, 0.5f),
                               look.wingTip};
    // Five outline points make four sections, one for each colour; another point needs another
    // thickness and another colour.
    slab(b, lead, trail, {0.05f, 0.04f, 0.025f, 0.014f, 0.01f}, [&](std::size_t i) { return sections[i]; });
    return done(b);
}

}  // namespace

EagleParts buildEagleParts(const EagleLook& look) {
    EagleParts parts;
    parts.body = body(look);
    parts.head = head(look);
    parts.beak = beak(look);
    parts.tail = tail(look);
    parts.leftWing = wing(look, -1);
    parts.rightWing = wing(look, 1);
    return parts;
}

}  // namespace art

namespace {
// Where each part's entity sits in the bird's space; the wings' is their hinge at the shoulder.
constexpr Vec3 kPartPlaces[6] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-0.13f, 0.06f, 0.06f}, {0.13f, 0.06f, 0.06f}};
constexpr float kTau = 6.28318530718f;
// The glide sways by this much to either side of glideAngle, one full swing in kSwaySeconds.
constexpr float kSwayDegrees = 2.5f;
constexpr double kSwaySeconds = 3.2;
}  // namespace

// The order matters: the children must exist before applyLook can give them meshes, and pose(0)
// puts them in place before the first animate call.
void EagleModel::onActivate() {
    AnimatedComponent::onActivate();
    buildParts();
    if (shownLook_ != look)
        applyLook();
    pose(0);
}

// Fills only the empty slots, and adopts a child that already has the part's name instead of
// making a second one. A child's existing MeshRenderer is kept too.
void EagleModel::buildParts() {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i])
            continue;
        Entity* child = entity().findChild(kPartNames[i]);
        if (!child)
            child = &engine().createEntity(std::string(kPartNames[i]), &entity());
        child->transform().setLocalPosition(kPartPlaces[i]);
        if (!child->get<MeshRenderer>())
            child->add<MeshRenderer>();
        parts_[i] = child;
    }
}

// Null for an unknown name, and also for a part whose slot is empty.
Entity* EagleModel::part(std::string_view name) const {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (kPartNames[i] == name)
            return parts_[i].get();
    }
    return nullptr;
}

// A look outside the range leaves the meshes and shownLook_ as they were. Remembering it in
// refusedLook_ keeps the log to one line and stops animate from trying again every frame;
// onActivate still tries again.
void EagleModel::applyLook() {
    auto parts = ArtLibrary::of(engine()).eagleParts(look);
    if (!parts) {
        if (refusedLook_ != look)
            engine().log().write("EagleModel: no look " + std::to_string(look) +
                                 " in art.json (it has 1 to " +
                                 std::to_string(ArtLibrary::of(engine()).lookCount()) + ")");
        refusedLook_ = look;
        return;
    }
    // These pointers reach into `parts`, which stays alive until the function returns.
    const std::shared_ptr<const Mesh>* meshes[6] = {&parts->body, &parts->head,     &parts->beak,
                                                    &parts->tail, &parts->leftWing, &parts->rightWing};
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (Entity* child = parts_[i].get()) {
            if (auto* renderer = child->get<MeshRenderer>())
                renderer->setMesh(*meshes[i]);
        }
    }
    shownLook_ = look;
}

// Finds where the flap clip stands, as a phase from 0 to 1, and how strongly it plays. An active
// Animator showing the clip wins with full weight; otherwise the heaviest matching ClipAnimation
// track counts, the first one on a tie. With neither, the weight stays 0 and pose shows a pure
// glide.
void EagleModel::readBeat(float& phase, float& weight) const {
    phase = 0;
    weight = 0;
    if (const auto* animator = entity().get<Animator>(); animator && animator->isActiveAndEnabled()) {
        if (animator->currentClip(0).name == flapClip.name) {
            // Dropping the whole beats keeps the phase within one: 2.25 becomes 0.25.
            const double t = animator->normalizedTime(0);
            phase = static_cast<float>(t - std::floor(t));
            weight = 1;
            return;
        }
    }
    const auto* player = entity().get<ClipAnimation>();
    const AnimationSystem* system = animationSystem();
    if (!player || !system)
        return;
    for (const ClipTrack& track : player->playing()) {
        if (track.name != flapClip.name || track.weight <= weight)
            continue;
        const auto clip = system->clip(track.name);
        // A clip that is unknown or has no length counts as one second, which avoids dividing by
        // zero.
        const double length = clip && clip->length > 0 ? clip->length : 1.0;
        const double beats = track.time / length;
        phase = static_cast<float>(beats - std::floor(beats));
        weight = track.weight;
    }
}

void EagleModel::pose(double dt) {
    glideTime_ += dt;
    float phase = 0, weight = 0;
    readBeat(phase, weight);
    // The beat starts with the wings high, sweeps them down through the middle of the clip and back.
    const float beat = glideAngle + 4 + flapAmplitude * std::cos(kTau * phase);
    const float glide =
        glideAngle + kSwayDegrees * static_cast<float>(std::sin(kTau * glideTime_ / kSwaySeconds));
    // Blends from glide to beat by the clip's weight, so a fading clip eases the wings over. With
    // glideAngle 5 and flapAmplitude 30, a full beat swings from 39 degrees at phase 0 to -21 at
    // phase 0.5.
    wingAngle_ = glide + (beat - glide) * weight;
    flapWeight_ = weight;
    // The lean turns the whole bird about its centre; the wings' hinges turn inside it.
    const Quat attitude = angleAxis(-bank_, axis::forward) * angleAxis(-climbPitch_, axis::right);
    // The wings reach opposite ways from their hinges, so they need opposite signs for one
    // positive angle to raise both tips.
    const Quat hinges[6] = {Quat(),
                            Quat(),
                            Quat(),
                            Quat(),
                            angleAxis(-wingAngle_, axis::forward),
                            angleAxis(wingAngle_, axis::forward)};
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (Entity* part = parts_[i].get()) {
            // The place is turned as well as the rotation, or the wings would come away from the
            // shoulders when the body banks.
            part->transform().setLocalPosition(attitude * kPartPlaces[i]);
            part->transform().setLocalRotation(attitude * hinges[i]);
        }
    }
}

// Derives bank and pitch from how fast the entity's forward direction turns and climbs. maxBank
// and maxPitch must not be negative, since std::clamp needs its low bound no higher than its high
// one.
void EagleModel::lean(double realSeconds) {
    const Vec3 forward = entity().transform().forward();
    const float heading = glm::degrees(std::atan2(forward.x, forward.z));
    // Rounding can push forward.y slightly past 1, where asin would give NaN.
    const float elevation = glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)));
    // The first sample has nothing to compare with, and a step without time would divide by zero,
    // so both only store the heading and elevation.
    if (!headingSeen_ || realSeconds <= 0) {
        headingSeen_ = true;
        lastHeading_ = heading;
        lastElevation_ = elevation;
        return;
    }
    // The shorter way round, so crossing due south is no half-turn.
    const float turned = std::remainder(heading - lastHeading_, 360.0f);
    const auto seconds = static_cast<float>(realSeconds);
    const float turnRate = turned / seconds;
    const float climbRate = (elevation - lastElevation_) / seconds;
    lastHeading_ = heading;
    lastElevation_ = elevation;
    const float bankGoal = std::clamp(turnRate * bankPerTurn, -maxBank, maxBank);
    const float pitchGoal = std::clamp(climbRate * pitchPerClimb, -maxPitch, maxPitch);
    // An exponential ease behaves the same at any frame rate: after attitudeEase seconds about 63
    // percent of the gap to a steady goal is closed. Zero or less jumps straight to the goal.
    const float follow = attitudeEase > 0 ? 1 - std::exp(-seconds / attitudeEase) : 1;
    bank_ += (bankGoal - bank_) * follow;
    climbPitch_ += (pitchGoal - climbPitch_) * follow;
}

// Picks up a changed `look` while running. The lean follows unscaled time and the sway scaled
// time, so the sway stops when scaled time does.
void EagleModel::animate(const FrameTimes& times) {
    if (shownLook_ != look && refusedLook_ != look)
        applyLook();
    if (bankPerTurn != 0 || pitchPerClimb != 0) {
        lean(times.unscaled);
    } else {
        // With both gains at zero the bird levels at once. Forgetting the heading makes a later
        // lean start from a fresh sample, not from a jump since the old one.
        bank_ = climbPitch_ = 0;
        headingSeen_ = false;
    }
    pose(times.scaled);
}

// Reports a look that applyLook would refuse. Before any art is installed there is no count to
// compare with, so 7 is taken as the limit.
void EagleModel::checkContent(std::vector<std::string>& problems) const {
    const ArtLibrary& art = ArtLibrary::of(engine());
    const int count = art.installed() ? art.lookCount() : 7;
    if (look < 1 || look > count)
        problems.push_back("look " + std::to_string(look) + " is not a look of art.json (1 to " +
                           std::to_string(count) + ")");
}

// Exposes the settings and the content check; running state such as bank_ and shownLook_ stays
// out.
void EagleModel::reflect(Reflector<EagleModel>& r) {
    r.field("look", &EagleModel::look);
    r.field("flapClip", &EagleModel::flapClip);
    r.field("flapAmplitude", &EagleModel::flapAmplitude);
    r.field("glideAngle", &EagleModel::glideAngle);
    r.field("bankPerTurn", &EagleModel::bankPerTurn);
    r.field("maxBank", &EagleModel::maxBank);
    r.field("pitchPerClimb", &EagleModel::pitchPerClimb);
    r.field("maxPitch", &EagleModel::maxPitch);
    r.field("attitudeEase", &EagleModel::attitudeEase);
    r.check(&EagleModel::checkContent);
}

}  // namespace eyrie
