/*
 * Draws the racing cars in two passes and then their exhaust flames. DrawCars opens a pass with
 * BeginCarPass, which binds a program and its texture units, draws the racers that have a detail
 * level, and gives the state back with EndCarPass. Pass 1 also stores each drawn body's modelview
 * for the next frame's velocity, so within a frame it has to follow pass 0. Pass 0 moves
 * ExhaustShakePhase on, and the exhaust pipes and the flames both shake by that phase, which keeps
 * a flame on its pipe.
 */
#include "render/car_drawing.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>

#include "app/clock_state.h"
#include "app/frame_snapshot.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "foundation/game_random.h"
#include "foundation/geometry.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "race/physics_math.h"
#include "race/sample_car.h"
#include "render/car_wheels.h"
#include "render/noise_textures.h"
#include "render/post_passes.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/scene_lighting.h"
#include "render/shader_programs.h"
#include "render/shadow_maps.h"

float ExhaustShakePhase = 0.0f;
float FlameFlickerTimer = 1.0f;
float FlameFlickerThreshold = 0.0f;
float FlameFlicker = 0.0f;
int CarModelLod = 0;
Matrix4 BodyPrevModelView[kMaxRacers];

namespace {

constexpr int kBodyPiece = 0;
constexpr int kGlassPiece = 1;
constexpr int kExhaustPart = 5;
constexpr int kBodyColourKind = 0;
constexpr int kBodyTransparencyKind = 1;
constexpr int kCockpitColourTexture = 11;
constexpr int kCockpitUnit4Texture = 15;
constexpr int kExhaustUnit4Texture = 51;
constexpr int kFlameTexture = 64;
constexpr int kCockpitView = 3;
constexpr float kShakeRate = 0.4f;
constexpr float kFlameSpin = 2000.0f;
constexpr float kMirroredFlameSpin = 45.0f;
constexpr float kFlameReach = 0.25f;

// Bound program's uniforms for the model and wheel calls, and what they pointed at before.
GLuint BaseTexture(int index)
{
    return BaseTextures[index].GlName;
}

GLuint BodyMap(int kind, int car)
{
    return CarPaintMaps[kind][car];
}

void BindOnUnit4(GLuint texture)
{
    glActiveTexture(GL_TEXTURE4);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
}

int RacersDrawn()
{
    // The clamp keeps the car loops inside BodyPrevModelView, which has kMaxRacers entries.
    return std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
}

bool RaceHasStarted()
{
    return CurrentSession.RaceStarted.load(std::memory_order_acquire) != 0;
}

// Low quality effects replace level 0 by level 1, and a level past the last is cut to the last. A
// negative level passes through unchanged, so DrawCars has to sort those cars out first.
int DrawLevel(int carLod)
{
    int level = carLod;
    if (LowQualityEffects && level == 0)
        level = 1;
    return std::min(level, kCarDetailLevels - 1);
}

} // namespace

BoundCarProgram BeginCarPass(int pass)
{
    return LowQualityEffects ? BeginCarPassWith(pass, ProgramObjectsLS, kObjectsLSUniformSet)
                             : BeginCarPassWith(pass, ProgramObjects, kObjectsUniformSet);
}

BoundCarProgram BeginCarPassWith(int pass, ShaderProgramId program, int uniformSet)
{
    if (pass == 0) {
        // The phase moves in pass 0 alone, so glass and flames drawn later in the frame see the
        // same value. In photo mode it stands still, which freezes vibration and flame spin.
        if (!PhotoMode)
            ExhaustShakePhase += kShakeRate * static_cast<float>(RenderFrameTime);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    glUseProgramObjectARB(ShaderPrograms[program].Program);
    SetShaderUniforms(uniformSet);
    // The model calls write "emissive" and the wheels "matr" through the renderer's locations:
    // point them at the program bound here.
    const BoundCarProgram before = {EmissiveUniform, MatrUniform};
    EmissiveUniform = ShaderPrograms[program].Uniforms[UniformEmissive];
    MatrUniform = ShaderPrograms[program].Uniforms[UniformMatr];

    LoadShadowTextureMatrix(kCarShadowUnit);
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_3D);
    glBindTexture(GL_TEXTURE_3D, NoiseTexture3D);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, EnvironmentCubeMap);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    // Pass 1 does not choose draw buffers; it writes to those selected before it.
    if (pass == 0)
        glDrawBuffersARB(2, SceneDrawBuffers());
    return before;
}

void TurnOffCarPassUnits()
{
    glActiveTexture(GL_TEXTURE4);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_3D);
    glActiveTexture(GL_TEXTURE3);
    // The texture matrix belongs to the active unit, so it is reset while unit 3 is selected. The
    // matrix mode must return to GL_MODELVIEW, since the car code pushes and translates without
    // setting it.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_3D);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
}

void EndCarPass(const BoundCarProgram& before)
{
    TurnOffCarPassUnits();
    glUseProgramObjectARB(0);
    EmissiveUniform = before.Emissive;
    MatrUniform = before.Matr;
}

namespace {

struct LampLevels {
    float Reverse, Tail, Brake;
};

LampLevels LampsOf(const CSampleCar& car)
{
    // Tail lamps share their range between running and brake light: with both at 1 they reach 1.5,
    // the same as a full reverse or brake lamp.
    return {1.5f * car.RenderReverseLight, 0.75f * car.RenderRunningLight + 0.75f * car.RenderBrakeLight,
            1.5f * car.RenderBrakeLight};
}

float ShakeLevel(const CSampleCar& car)
{
    // The stronger of rev limiter and engine braking counts. A load of -0.4 gives 0.4, while a
    // positive load gives 0 and leaves the limiter alone to shake the exhaust.
    return std::max(car.RenderLimiterLevel, ClampFloat(-car.RenderEngineLoad, 0.0f, 1.0f));
}

void DrawCockpitInterior(const CSampleCar& car, int i)
{
    if (!CockpitModel)
        return;
    const int32_t cockpitMap = static_cast<int32_t>(BaseTexture(kCockpitColourTexture));
    BindOnUnit4(BaseTexture(kCockpitUnit4Texture));
    CockpitModel->DrawMeshVBO(cockpitMap, 0);
    glDrawBuffersARB(2, DrawBuffersColorOnly);
    // Six times the left wheel's steering angle, reversed and turned from radians to degrees: 0.1
    // gives about -34.4 degrees.
    const float wheelTurn = -6.0f * car.RenderSteerAngleLeft * 180.0f / 3.14159265f;
    glTranslatef(0.6f, 0.65f, -0.655f);
    glRotatef(-24.0f, 0.0f, 0.0f, 1.0f);
    glRotatef(wheelTurn, 1.0f, 0.0f, 0.0f);
    CockpitModel->DrawMeshVBO(cockpitMap, 1);
    // The moves are undone by hand in reverse order, because the exhaust and wheels drawn after
    // this start from the body's matrix.
    glRotatef(-wheelTurn, 1.0f, 0.0f, 0.0f);
    glRotatef(24.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(-0.6f, -0.65f, 0.655f);
    glDrawBuffersARB(2, SceneDrawBuffers());
    BindOnUnit4(BodyMap(kBodyTransparencyKind, i));
}

void DrawOpaqueCar(const CSampleCar& car, int i, Model& body)
{
    const bool cockpit = IsCockpitViewCar(i);
    const int32_t colour = static_cast<int32_t>(BodyMap(kBodyColourKind, i));
    if (!cockpit) {
        const LampLevels lamps = LampsOf(car);
        body.DrawMeshesWithParams(colour, lamps.Reverse, lamps.Tail, lamps.Brake, 0, 0);
    } else {
        DrawCockpitInterior(car, i);
    }
    BindOnUnit4(BaseTexture(kExhaustUnit4Texture));
    // From the cockpit the exhaust and wheels are left out once the race has started; before the
    // start they are drawn in that view too.
    if (cockpit && RaceHasStarted())
        return;
    glPushMatrix();
    const Vector3 shake = ExhaustShakeOffset(ShakeLevel(car), ExhaustShakePhase);
    glTranslatef(shake.x, shake.y, shake.z);
    body.DrawMeshVBO(colour, 1);
    glPopMatrix();
    // Takes back the tilt DrawCar gave the body, so the wheels follow the car's pose and do not
    // lean with the shell. The exhaust above keeps the tilt.
    glRotatef(-car.RenderEngineSoundLoad, 1.0f, 0.0f, 0.0f);
    DrawCarWheels(i, false);
}

void DrawCarGlass(const CSampleCar& car, int i, Model* glass)
{
    const int32_t colour = static_cast<int32_t>(BodyMap(kBodyColourKind, i));
    if (!IsCockpitViewCar(i)) {
        const LampLevels lamps = LampsOf(car);
        if (glass)
            glass->DrawMeshesWithParams(colour, lamps.Reverse, lamps.Tail, lamps.Brake, 0, 4);
        return;
    }
    if (!CockpitModel)
        return;
    BindOnUnit4(BaseTexture(kCockpitUnit4Texture));
    CockpitModel->DrawMeshVBO(static_cast<int32_t>(BaseTexture(kCockpitColourTexture)), 2);
    BindOnUnit4(BodyMap(kBodyTransparencyKind, i));
}

void DrawCar(int pass, int i)
{
    const CSampleCar& car = Cars[i];
    const int level = DrawLevel(CarLod[i]);
    Model* body = CarModels[i][level][kBodyPiece];
    // Without a body model the car's glass is skipped too, and its stored velocity matrix stays as
    // it was.
    if (!body)
        return;
    CarModelLod = level;
    glPushMatrix();
    glMultMatrixf(PoseMatrix(car.RenderPose).m);
    glRotatef(car.RenderEngineSoundLoad, 1.0f, 0.0f, 0.0f);
    // Both passes load the matrix that the last pass 1 stored. Pass 1 must store the new one after
    // this call; the other way round the glass would take its present place for its previous one
    // and show no motion.
    LoadBodyVelocityMatrix(i);
    if (pass == 1)
        glGetFloatv(GL_MODELVIEW_MATRIX, BodyPrevModelView[i].m);
    BindOnUnit4(BodyMap(kBodyTransparencyKind, i));
    if (pass == 0)
        DrawOpaqueCar(car, i, *body);
    else
        DrawCarGlass(car, i, CarModels[i][level][kGlassPiece]);
    glPopMatrix();
}

// Four quads crossed about the x axis at 0, 30, 60 and 90 degrees, so the flame has width from
// different sides. They reach 0.55 from the origin towards -x.
void DrawFlameQuads()
{
    for (int q = 0; q < kFlameQuads; ++q) {
        const float angle = 30.0f * static_cast<float>(q);
        glRotatef(angle, 1.0f, 0.0f, 0.0f);
        glBegin(GL_QUADS);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(-0.55f, 0.0f, 0.11f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(0.0f, 0.0f, 0.11f);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(0.0f, 0.0f, -0.11f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(-0.55f, 0.0f, -0.11f);
        glEnd();
        glRotatef(-angle, 1.0f, 0.0f, 0.0f);
    }
}

void DrawFlame(const CSampleCar& car, Matrix4 placement, bool mirrored)
{
    if (mirrored)
        placement.m[14] = -placement.m[14];
    glPushMatrix();
    glMultMatrixf(placement.m);
    const Vector3 shake = ExhaustShakeOffset(ShakeLevel(car), ExhaustShakePhase);
    glTranslatef(shake.x, shake.y, shake.z);
    glTranslatef(kFlameReach, 0.0f, 0.0f);
    // A frame time of 1 adds 0.4 to the phase and so 800 degrees here, which shows as a jump of 80
    // degrees.
    glRotatef(kFlameSpin * ExhaustShakePhase + (mirrored ? kMirroredFlameSpin : 0.0f), 1.0f, 0.0f, 0.0f);
    glBindTexture(GL_TEXTURE_2D, BaseTexture(kFlameTexture));
    const float glow = std::max(FlameFlicker * car.RenderLimiterLevel, FlameFlicker * car.RenderBlowOffLevel);
    // Squaring dims weak flames more than strong ones: a glow of 0.5 gives alpha 0.25, and 1 stays
    // 1. At 0 the additive blend adds nothing.
    glColor4f(1.0f, 1.0f, 1.0f, ClampFloat(glow * glow, 0.0f, 1.0f));
    DrawFlameQuads();
    glPopMatrix();
}

void DrawCarFlames(const CSampleCar& car)
{
    if (!car.Record)
        return;
    const int layout = car.Record->ExhaustLayout;
    // Layouts 0 and 1 have one flame, layout 2 a second one mirrored across the car, other values
    // none.
    if (layout < 0 || layout > 2)
        return;
    glPushMatrix();
    glMultMatrixf(PoseMatrix(car.RenderPose).m);
    DrawFlame(car, car.PartPlacements[kExhaustPart], false);
    if (layout == 2)
        DrawFlame(car, car.PartPlacements[kExhaustPart], true);
    glPopMatrix();
}

} // namespace

bool IsCockpitViewCar(int car)
{
    return car == CameraCar && CameraView == kCockpitView &&
           !CurrentSession.RaceFinished.load(std::memory_order_acquire);
}

Vector3 ExhaustShakeOffset(float t, float phase)
{
    // The two sines run at different rates, so the pipe wanders instead of moving along one line.
    // At t = 1 it strays at most 0.003 in y and 0.005 in z.
    return Vector3(0.0f, 0.003f * t * std::sin(1.27f * phase), 0.005f * t * std::sin(phase));
}

void LoadBodyVelocityMatrix(int car)
{
    ModelViewProjection = ProjectionMatrix * BodyPrevModelView[car];
    // A location of -1 means the bound program has no such uniform; ModelViewProjection is
    // overwritten all the same.
    if (MatrUniform >= 0)
        glUniformMatrix4fvARB(MatrUniform, 1, GL_FALSE, ModelViewProjection.m);
}

void DrawCars(int pass)
{
    if (pass != 0 && pass != 1)
        return;
    const BoundCarProgram before = BeginCarPass(pass);
    for (int i = 0; i < RacersDrawn(); ++i)
        if (CarLod[i] >= 0)
            DrawCar(pass, i);
    EndCarPass(before);
}

// Refilled to 2.0 with a threshold of -4.0, the timer holds FlameFlicker at 1 until it falls to 1,
// fades it out by 0, and keeps it dark down to -4.0, about 24 hundredths of a second in all.
// Refills range from 1.5 to 2.9 and thresholds from -3.0 to -5.9.
void StepFlameFlicker(float frameTime)
{
    if (FlameFlickerTimer > FlameFlickerThreshold) {
        FlameFlickerTimer -= 0.25f * frameTime;
        FlameFlicker = ClampFloat(FlameFlickerTimer, 0.0f, 1.0f);
        return;
    }
    FlameFlickerTimer = static_cast<float>(GameRand() % 15 + 15) * 0.1f;
    FlameFlicker = 0.0f;
    FlameFlickerThreshold = static_cast<float>(GameRand() % 30 + 30) * -0.1f;
}

// Only the first draw buffer's mask: in the race scene the second one, the velocity, stays as
// the frame's step chose it.
void DrawExhaustFlames()
{
    // Flames are tested against depth but do not write it, so crossed quads do not hide one
    // another and additive blending gives the same sum in whatever order they come.
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Stepped once a frame outside the car loop, so the cars share one flicker and its speed does
    // not depend on their number.
    StepFlameFlicker(PhotoMode ? 0.0f : static_cast<float>(RenderFrameTime));
    for (int i = 0; i < RacersDrawn(); ++i)
        if (!(IsCockpitViewCar(i) && RaceHasStarted()))
            DrawCarFlames(Cars[i]);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
