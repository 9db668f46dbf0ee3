// The car model's four wheels: a ray down from each mount point, suspension, tyre force and
// wheel spin, the sums handed to the body, and the steering force of the player's car.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "foundation/geometry.h"
#include "race/physics_math.h"
#include "race/physics_world.h"
#include "race/sample_car.h"
#include "race/steering_feedback.h"
#include "race/tire_curves.h"

namespace {

// A ride height tuned past its range would make the travel zero or negative.
constexpr float kShortestTravel = 0.01f;

// Wheels 0 and 1 are the front pair, 2 and 3 the rear.
bool FrontWheel(int wheel)
{
    return wheel < 2;
}

float SignedLength(const PxVec3& v, const PxVec3& direction)
{
    const float length = v.magnitude();
    return v.dot(direction) > 0.0f ? length : -length;
}

}  // namespace

// The mount, in the car's own frame, is raised by 0.5 so the ray starts above the wheel. Both
// ray-length formulas add the same 0.5, so change all three together.
PxVec3 CSampleCar::WheelMount(int wheel) const
{
    const PxVec3 &b = WheelMarkers[1], &c = WheelMarkers[2];
    const float x = FrontWheel(wheel) ? c.x : -c.x;
    const float z = wheel % 2 == 0 ? c.z + WheelWidth : -c.z - WheelWidth;
    return PxVec3(x, b.y + 0.5f, z);
}

// With a marker gap of 0.1, height 1 and upgrade factor 1 the travel is 2 * 0.1 * 1.1 = 0.22. The
// floor also replaces non-finite results, because ComputeWheelForces divides by the travel.
float CSampleCar::SuspensionTravelFor(int wheel) const
{
    const float height = FrontWheel(wheel) ? FrontRideHeight : RearRideHeight;
    const float travel = 2.0f * (WheelMarkers[2].y - WheelMarkers[0].y) *
                         (1.3f - 0.2f * height * UpgradeFactor(SuspensionUpgrade));
    return std::isfinite(travel) ? std::max(travel, kShortestTravel) : kShortestTravel;
}

// Only measures; a miss or an absent scene returns the default WheelHit. The length must match
// rayLength in ComputeWheelForces, which subtracts the hit distance from it to get the
// compression.
WheelHit CSampleCar::CastWheelRay(int wheel) const
{
    WheelHit result;
    const PxVec3 origin = Pose.p + Pose.q.rotate(WheelMount(wheel));
    const float length = (WheelMarkers[1].y - WheelMarkers[2].y) + SuspensionTravelFor(wheel) + 0.5f;
    PhysRaycastBuffer hit;
    if (PhysicsScene == nullptr || !PhysicsScene->raycastNearVertical(origin, -Pose.q.getBasisVector1(), length, hit))
        return result;
    result.Hit = true;
    result.Position = hit.block.position;
    result.Normal = hit.block.normal;
    result.Distance = hit.block.distance;
    const PhysMaterial* material =
        hit.block.shape != nullptr ? hit.block.shape->getMaterialFromInternalFaceIndex(hit.block.faceIndex) : nullptr;
    // Road is recognised by an exact match of the friction value, so a material given another
    // friction stops counting as road and gets the off-road grip.
    result.OnRoad = material != nullptr && material->getStaticFriction() == kRoadFriction;
    const PxVec3 offset = result.Position - (Pose.p + CentreOfMassOffset) + 0.5f * WheelRadius * Pose.q.getBasisVector1();
    result.GroundVelocity = Body->getVelocityAtOffset(offset);
    return result;
}

// The forces come first because they write the SuspensionShare that AddUnsprungWeight reads.
void CSampleCar::UpdateWheel(int wheel, const WheelHit& hit, float dt)
{
    ComputeWheelForces(wheel, hit, dt);
    AddUnsprungWeight(wheel, hit);
    UpdateMarksAndSmoke(wheel, hit, dt);
}

// Adds one wheel's suspension and tyre force to the Work sums and advances its spin. A wheel in
// the air adds no force here but still has its spin updated.
void CSampleCar::ComputeWheelForces(int wheel, const WheelHit& hit, float dt)
{
    const PxQuat& q = Pose.q;
    const PxVec3 up = q.getBasisVector1();
    const float travel = SuspensionTravel = SuspensionTravelFor(wheel);
    WheelMountsWorld[wheel] = Pose.p + q.rotate(WheelMount(wheel));
    const float rayLength = (WheelMarkers[1].y - WheelMarkers[2].y) + travel + 0.5f;
    const float g = Gravity;
    WheelContact& contact = Contacts[wheel];
    contact = WheelContact();

    PxVec3 suspension, offset;
    float load = 0.0f, roadGrip = 0.0f, tyreGrip = 0.0f;
    const PxVec3& n = hit.Normal;
    const PxVec3 v = hit.Hit ? hit.GroundVelocity : PxVec3();
    if (hit.Hit) {
        const float pressure = FrontWheel(wheel) ? FrontTirePressure : RearTirePressure;
        // With tyre factor 1 and pressure 1.8 this is 1.02 * 0.915 + 0.03 = 0.963, a roadGrip of
        // about 905; at pressure 3.3 the last term is gone and it is about 877.
        const float grip = ((UpgradeFactor(Tires) - 1.0f) / 4.0f + 1.0f + 0.02f) * 0.915f +
                           (1.0f - (pressure - 1.8f) / 1.5f) * 0.03f;
        roadGrip = 940.0f * grip;
        tyreGrip = hit.OnRoad ? roadGrip : 770.0f;
        offset = hit.Position - (Pose.p + CentreOfMassOffset) + 0.5f * WheelRadius * up;
        const float compression = rayLength - hit.Distance;
        WheelDrop[wheel] = ClampFloat(WheelWidth + travel - compression, WheelWidth, WheelWidth + travel);
        const float nUp = ClampFloat(n.dot(PxVec3(0.0f, 1.0f, 0.0f)), 0.0f, 1.0f);
        contact.SuspensionShare = ClampFloat(compression, 0.0f, travel) / travel;
        // The spring starts at 0.375 of the travel. At 0.5 it gives 0.125 * 2 = 0.25 of the car's
        // weight on level ground, so four wheels at half travel hold the car.
        suspension = n * (std::max(0.0f, contact.SuspensionShare - 0.375f) * 2.0f * Mass * g * nUp);
        if (suspension.dot(up) < 0.0f)
            suspension = PxVec3();
        // The damper acts both ways and is added after the check above, so it may also pull the
        // car down.
        suspension += n * (-800.0f * v.dot(n) * nUp);
        if (compression > travel)
            suspension += n * (3000.0f * nUp);
        load = suspension.magnitude() / (Mass * g / 4.0f);
        load = (0.85f * load + 0.15f) * 1.6f * Mass / 165.0f;

        const PxVec3& heading = wheel == 0 ? SteerDirLeft : wheel == 1 ? SteerDirRight : ForwardAxis;
        contact.SideDirection = n.cross(heading).getNormalized();
        contact.ForwardDirection = contact.SideDirection.cross(n).getNormalized();
    }
    const PxVec3& forward = contact.ForwardDirection;
    WheelVectors[wheel] = hit.Hit ? hit.Position : WheelMountsWorld[wheel];
    WheelVectors[kCarWheelCount + wheel] = contact.SideDirection;
    WheelVectors[2 * kCarWheelCount + wheel] = forward;
    const PxVec3 sideUnit = ProjectionAxis(contact.SideDirection), forwardUnit = ProjectionAxis(forward);
    contact.GroundSideways = ProjectOntoAxis(v, sideUnit);
    contact.GroundAlong = ProjectOntoAxis(v, forwardUnit);
    WheelGroundSpeed = SignedLength(contact.GroundAlong, forward);

    const PxVec3 rolling = forward * static_cast<float>(WheelRadius * WheelSpin[wheel]);
    contact.SlipVelocity = contact.GroundSideways + contact.GroundAlong - rolling;
    // Slip as a part of the faster speed: ground 20 and wheel 15 in line give 5 / 20 = 0.25, a
    // locked wheel gives 1. Equal speeds, both zero included, keep 1 and skip the division.
    float sigma = 1.0f;
    const float speedGround = v.magnitude(), speedWheel = rolling.magnitude();
    if (speedGround > speedWheel && speedGround != 0.0f)
        sigma = ClampFloat((v - rolling).magnitude() / speedGround, 0.0f, 1.0f);
    else if (speedWheel > speedGround && speedWheel != 0.0f)
        sigma = ClampFloat((rolling - v).magnitude() / speedWheel, 0.0f, 1.0f);
    // Extra grip at small slip: 1.8 at no slip, 1.4 at slip speed 1, and 1 from slip speed 2 on.
    const float kt = ClampFloat(1.0f - 0.5f * contact.SlipVelocity.magnitude(), 0.0f, 1.0f) * 0.8f + 1.0f;
    const float curve = SampleTireFrictionCurve(sigma);
    const PxVec3 tyreForce = -contact.SlipVelocity.getNormalized() * (load * curve * kt);
    if (FrontWheel(wheel) && hit.Hit) {
        Work.FfbGrip += 0.5f * std::max(curve, 0.75f) * tyreGrip / roadGrip;
        Work.FfbKick += 0.4f;
    }
    const PxVec3 tyreAlong = ProjectOntoAxis(tyreForce, forwardUnit);
    float wheelTorque = 0.0f;
    if (hit.Hit) {
        const float along = tyreAlong.magnitude() * tyreGrip;
        const float longitudinal = WheelGroundSpeed > WheelRadius * WheelSpin[wheel] ? along : -along;
        wheelTorque = longitudinal * WheelRadius;
    }
    UpdateWheelSpin(wheel, WheelGroundSpeed, wheelTorque, dt);

    if (hit.Hit) {
        Work.Force += suspension;
        Work.Torque += offset.cross(suspension);
        const PxVec3 planar = (ProjectOntoAxis(tyreForce, sideUnit) + tyreAlong) * tyreGrip;
        Work.Force += planar;
        Work.Torque += offset.cross(planar);
    }
}

// Three steps in order: tyre torque, engine, then brakes and rolling drag. The engine comes after
// the free-rolling limit, so it can spin the rear wheels past ground speed.
void CSampleCar::UpdateWheelSpin(int wheel, float groundSpeed, float torque, float dt)
{
    double& spin = WheelSpin[wheel];
    const bool front = FrontWheel(wheel);
    const double rearInertia = ClutchEngaged ? EngineInertia + RearWheelInertia : RearWheelInertia;
    WheelAccel = torque / (front ? FrontWheelInertia : rearInertia);
    double before = spin;
    const double freeRolling = groundSpeed / WheelRadius;
    spin += dt * WheelAccel;
    // The tyre may bring the wheel to free rolling but not past it: 30 stepping to 40 with free
    // rolling at 33 ends at 33.
    if ((freeRolling > before && spin > freeRolling) || (before > freeRolling && freeRolling > spin))
        spin = freeRolling;
    if (!front && ClutchEngaged) {
        WheelAccel = Work.DriveTorque / (EngineInertia + RearWheelInertia);
        spin += dt * WheelAccel;
    }

    const float share = static_cast<float>(ClampDouble(spin, -1.0, 1.0));
    // At balance 0.5 both axles brake fully; at 0.7 the front stays at 1 and the rear drops to
    // 0.6.
    const float balance = front ? ClampFloat(2.0f * BrakeBalance, 0.0f, 1.0f)
                                : ClampFloat(2.0f * (1.0f - BrakeBalance), 0.0f, 1.0f);
    float brake = -10.0f * Mass * share * balance * Brake;
    if (Gear == -1 && TransmissionMode == 0)
        brake = 0.0f;
    const float handbrake = front ? 0.0f : -10.0f * Mass * share * Handbrake;
    const float rolling = -static_cast<float>(ClampDouble(2.0 * spin, -1.0, 1.0));
    WheelAccel = front ? (brake + rolling) / FrontWheelInertia : (brake + handbrake + rolling) / RearWheelInertia;
    before = spin;
    spin += dt * WheelAccel;
    // Brakes and drag can stop a wheel but not turn it backwards.
    if ((before > 0.0 && spin < 0.0) || (before < 0.0 && spin > 0.0))
        spin = 0.0;
    WheelRotation[wheel] -= ClampDouble(dt * spin, -3.0, 3.0);
}

void CSampleCar::AddUnsprungWeight(int wheel, const WheelHit& hit)
{
    const float share = Contacts[wheel].SuspensionShare;
    if (hit.Hit && share >= 0.25f)
        return;
    // Share 0.1 gives 0.6 of the full extra weight; a wheel in the air gets all of it, a tenth of
    // the car's.
    const float u = hit.Hit ? (0.25f - share) / 0.25f : 1.0f;
    const PxVec3 weight(0.0f, -Gravity * Mass * 0.1f * u, 0.0f);
    const PxVec3 at = Pose.q.rotate(WheelMount(wheel) - PxVec3(0.0f, 1.0f, 0.0f));
    Work.Force += weight;
    Work.Torque += at.cross(weight);
}

// Call once, after all four wheels. The wheel code only adds to the sums, so Work must start each
// step cleared.
void CSampleCar::ApplyBodyForces()
{
    Body->addForce(Work.Force, true);
    Body->addTorque(Work.Torque, true);
}

// Needs the FfbGrip and FfbKick that the front wheels add up, so it runs after them.
void CSampleCar::UpdateSteeringForce(float dt)
{
    WheelKick = WheelKick > 0.0f ? std::max(0.0f, WheelKick - 0.1f * dt) : std::min(0.0f, WheelKick + 0.1f * dt);
    if (PrevSteering != Steering) {
        // A steering change of about 0.0105 already gives the full kick of 0.65; smaller ones
        // follow the sine.
        const float kick = std::sin(ClampFloat(std::fabs(PrevSteering - Steering) * 150.0f, 0.0f,
                                               std::numbers::pi_v<float> / 2.0f));
        WheelKick = PrevSteering > Steering ? kick * 0.65f : kick * -0.65f;
        PrevSteering = Steering;
    }
    const PxVec3 x = Pose.q.getBasisVector0(), z = Pose.q.getBasisVector2();
    const PxVec3 v = LinearVelocity.getNormalized();
    // Rounding can leave a unit dot product a hair beyond 1, where acos has no value.
    const float a = ClampFloat((ProjectOnto(v, z) + ProjectOnto(v, x)).getNormalized().dot(z.getNormalized()), -1.0f, 1.0f);
    const float b = ClampFloat(z.getNormalized().dot((SteerDirLeft + SteerDirRight).getNormalized()), -1.0f, 1.0f);
    const float sharpness = ControllerTuning[TuneFeedbackSharpness];
    const float sign = a > b ? -1.0f : 1.0f;
    // With sharpness 0.5 the sine reaches 1 at a difference of about 0.031 radians; the last
    // factor fades the force out below Speed 10.
    float force = sign * Work.FfbGrip *
                  std::sin(ClampFloat((50.0f * sharpness + 25.0f) * std::fabs(std::acos(a) - std::acos(b)), 0.0f,
                                      std::numbers::pi_v<float> / 2.0f)) *
                  ClampFloat(0.1f * Speed, 0.0f, 1.0f);
    // The kick counts fully up to about Speed 5.7, half at 20 and a fifth from about 28.6.
    force += WheelKick * Work.FfbKick * (ClampFloat(1.0f - 0.035f * Speed, 0.0f, 0.8f) + 0.2f);
    SteeringForceFeedback.store(ClampFloat(force, -1.0f, 1.0f), std::memory_order_relaxed);
}
