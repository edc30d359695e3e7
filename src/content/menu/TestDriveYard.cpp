/*
 * Lets the player drive the garage's chosen vehicle on a small walled pad inside the menu scene.
 * buildTestDriveYard() makes the pad, one hidden car per vehicle, a following camera and a panel
 * of controls, and puts TestDriveYard on the canvas to run them. open() swaps the garage for the
 * yard and close() swaps back; driving_ holds the car's index between the two and is negative
 * otherwise. While open, update() shows or hides the on-screen controls and turns them into
 * overrides of the input axes. Those overrides belong to the input system, so each way out has to
 * release them.
 */
#include "content/menu/TestDriveYard.h"

#include <cmath>
#include <memory>

#include "content/Strings.h"
#include "content/UiBuild.h"
#include "content/VehicleHandling.h"
#include "content/VehicleLooks.h"
#include "game/menu/Menumanager.h"
#include "game/world/Basicmovement.h"
#include "game/camera/CameraFollow.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/VehicleSettings.h"

namespace curbside::content {

namespace {

// An object that is already gone is skipped, so open() and close() can run through their lists
// without tests.
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

void enable(const Ref<Camera>& c, bool on) {
    if (Camera* cam = c.get()) cam->setEnabled(on);
}

UiSystem* uiSystem() { return Engine::hasCurrent() ? Engine::current().system<UiSystem>() : nullptr; }
InputSystem* inputSystem() { return Engine::hasCurrent() ? Engine::current().system<InputSystem>() : nullptr; }

}  // namespace

bool TestDriveYard::isOpen() const { return driving_ >= 0; }

// Null while the yard is closed, when the index is past the list, or when the car no longer
// exists; callers test for it.
GameObject* TestDriveYard::car() const {
    return driving_ >= 0 && driving_ < static_cast<int>(cars.size()) ? cars[static_cast<size_t>(driving_)].get()
                                                                     : nullptr;
}

void TestDriveYard::open() {
    Menumanager* m = menu.get();
    if (!m || isOpen()) return;
    if (AudioSource* click = m->BtnSound.get()) click->play();
    // A counter outside the list picks the nearest car: with four cars, 7 gives index 3 and -1
    // gives index 0.
    driving_ = std::clamp(m->vehicleCounter, 0, static_cast<int>(cars.size()) - 1);
    if (driving_ < 0) return;
    show(m->planeSelection, false);
    show(m->planemodel, false);
    // Each drive starts afresh: a car is put back while it has no body, and
    // gets one where it stands when it wakes.
    for (size_t i = 0; i < cars.size(); ++i) {
        GameObject* c = cars[i].get();
        if (!c) continue;
        // Every car is switched off, including one left on by an earlier drive, but just the
        // chosen one is moved to the start.
        c->setActive(false);
        if (static_cast<int>(i) != driving_) continue;
        c->transform().setPosition(startPosition);
        c->transform().setEulerAngles({0, startHeading, 0});
    }
    // The cars are children of the pad, so the pad has to be on for the chosen car to wake on the
    // next line, already in its start position.
    show(pad, true);
    if (GameObject* c = car()) c->setActive(true);
    // The camera wakes behind the car and trails it from there.
    if (Camera* cam = yardCamera.get()) {
        cam->gameObject().setActive(false);
        cam->transform().setPosition(startPosition + cameraOffset);
        // The target is set while the camera is off, so CameraFollow already has the right car
        // when it wakes and not the one from the last drive.
        if (auto* f = cam->getComponent<CameraFollow>(); f && car()) f->target = &car()->transform();
        cam->gameObject().setActive(true);
    }
    if (Text* t = title.get(); t && driving_ < static_cast<int>(names.size()))
        t->text = trFill("YardTitle", {names[static_cast<size_t>(driving_)]});
    show(panel, true);
    // Just the Camera component is switched off; its object stays active, so other components on
    // it keep working.
    enable(menuCamera, false);
    // Each drive begins with the on-screen controls visible, even if keys had hidden them in the
    // last one.
    touchShown_ = true;
    // The arrow keys and Enter drive now; the buttons keep out of it.
    if (UiSystem* ui = uiSystem()) {
        ui->setFocus(nullptr);
        ui->setKeyboardNavigation(false);
    }
}

void TestDriveYard::close() {
    Menumanager* m = menu.get();
    if (!isOpen()) return;
    if (m)
        if (AudioSource* click = m->BtnSound.get()) click->play();
    // Once driving_ is -1, update() returns at once and would no longer let go of a pedal still
    // held down, so the axes are released here.
    releaseAxes();
    driving_ = -1;
    show(panel, false);
    show(pad, false);
    if (Camera* cam = yardCamera.get()) cam->gameObject().setActive(false);
    enable(menuCamera, true);
    if (m) {
        show(m->planeSelection, true);
        show(m->planemodel, true);
    }
    // Undoes what open() did to the keyboard, and puts the focus back on the button that led here,
    // so a player without a pointer can carry on from there.
    if (UiSystem* ui = uiSystem()) {
        ui->setKeyboardNavigation(true);
        if (UiSelectable* b = openButton.get()) ui->setFocus(b);
    }
}

void TestDriveYard::update() {
    if (!isOpen()) return;
    DrivingControls* dc = touch.get();
    if (!dc) return;
    // Keys drive: the on-screen controls would only hide the pad. A touch or
    // a click brings them back.
    if (!overriding_) {
        const bool keys =
            Input::getAxisRaw("Vertical") != 0 || Input::getAxisRaw("Horizontal") != 0 || Input::getButton("Jump");
        // A pointer press wins over a key in the same frame. With neither, the last choice stands,
        // so the controls don't come back each time a key is let go.
        if (Input::pointerDown()) touchShown_ = true;
        else if (keys) touchShown_ = false;
    }
    if (dc->gameObject().activeSelf() != touchShown_) dc->gameObject().setActive(touchShown_);
    holdAxes();
}

void TestDriveYard::holdAxes() {
    DrivingControls* dc = touch.get();
    InputSystem* in = inputSystem();
    if (!dc || !in) return;
    DrivingControlsModel& c = dc->model();
    // Runs each frame, also with nothing held, so the steering in the model can move on after the
    // player lets go.
    c.update(Engine::current().deltaTime());
    // Hidden controls count as not held, even if one of their flags is still set from before they
    // were hidden.
    const bool held = dc->gameObject().activeInHierarchy() &&
        (c.gasHeld || c.brakeHeld || c.handbrakeHeld || c.leftHeld || c.rightHeld || c.wheelHeld());
    // Letting go isn't enough to end the override: it lasts until both steering values are back at
    // 0, so the wheels aren't cut off halfway. Then the axes are released once and the keys take
    // over again.
    if (!held && c.buttonSteer() == 0 && c.wheelSteer() == 0) {
        if (overriding_) releaseAxes();
        return;
    }
    float steer = VehicleSettings::steerByWheel ? c.wheelSteer() : c.buttonSteer();
    // Tilt takes the place of both the wheel and the buttons. Full lock comes at 0.6: a tilt of
    // 0.3 steers 0.5, and -0.9 is held at -1.
    if (VehicleSettings::steerByAccelerometer) steer = std::clamp(Input::tilt() / 0.6f, -1.0f, 1.0f);
    // Gas alone gives 1, brake alone -1, and both together cancel to 0.
    in->setAxisOverride("Vertical", (c.gasHeld ? 1.0f : 0.0f) - (c.brakeHeld ? 1.0f : 0.0f));
    in->setAxisOverride("Horizontal", steer);
    in->setButtonOverride("Jump", c.handbrakeHeld);
    overriding_ = true;
}

// May be called at any time, since the flag makes a second call do nothing. An empty value removes
// the override, whereas 0 would keep the axis held at rest and shut out the keys.
void TestDriveYard::releaseAxes() {
    if (!overriding_) return;
    overriding_ = false;
    if (InputSystem* in = inputSystem()) {
        in->setAxisOverride("Vertical", std::nullopt);
        in->setAxisOverride("Horizontal", std::nullopt);
        in->setButtonOverride("Jump", std::nullopt);
    }
}

// Covers the exits that don't go through close(), such as leaving the scene during a drive;
// otherwise the last pedal or steering value would stay in the input system.
void TestDriveYard::onDisable() { releaseAxes(); }

// ------------------------------------------------------------------ building
namespace {

using namespace ui;

// With the sizes below, the pad reaches from -15 to 15 in x and from 1 to 27 in z.
constexpr Vec3 kPadCentre{0, 0, 14};
constexpr float kPadWidth = 30, kPadDepth = 26;  // m
constexpr Color kAsphalt = Color::rgb8(70, 74, 80);
constexpr Color kCone = Color::rgb8(250, 110, 20);

// Makes a shape that cars can bump into. `at` is the centre relative to the parent, and `size` is
// the collider's full extent, given separately from the mesh; the round cones thus get a square
// box around them.
GameObject* solidShape(const std::string& name, std::shared_ptr<Mesh> mesh, Color c, Transform* parent, Vec3 at,
                       Vec3 size) {
    GameObject* o = MeshKit::createShape(name, std::move(mesh), c, parent);
    o->transform().setLocalPosition(at);
    auto* box = o->addComponent<BoxCollider>();
    box->size = size;
    return o;
}

// A flat pad walled in by a low red-and-white barrier, a slalom of cones down
// the middle and a bay painted at the far end to park in.
void buildPadWorld(GameObject* pad) {
    Transform* pt = &pad->transform();
    pad->transform().setPosition(kPadCentre);
    // The slab is 0.2 thick and centred at -0.09, so its top is at 0.01, just above the menu's
    // ground plane at 0, and the two don't flicker.
    GameObject* ground = solidShape("YardGround", MeshKit::box({kPadWidth, 0.2f, kPadDepth}), kAsphalt, pt,
                                    {0, -0.09f, 0}, {kPadWidth, 0.2f, kPadDepth});
    (void)ground;
    const float hx = kPadWidth * 0.5f, hz = kPadDepth * 0.5f;
    struct Wall {
        const char* name;
        Vec3 at, size;
    };
    const Wall walls[] = {{"YardWallNorth", {0, 0.35f, hz}, {kPadWidth, 0.7f, 0.5f}},
                          {"YardWallSouth", {0, 0.35f, -hz}, {kPadWidth, 0.7f, 0.5f}},
                          {"YardWallEast", {hx, 0.35f, 0}, {0.5f, 0.7f, kPadDepth}},
                          {"YardWallWest", {-hx, 0.35f, 0}, {0.5f, 0.7f, kPadDepth}}};
    int stripe = 0;
    for (const Wall& w : walls) {
        GameObject* o = solidShape(w.name, MeshKit::box(w.size), Color::rgb8(200, 50, 45), pt, w.at, w.size);
        // White blocks along it, so its line reads at a glance.
        const bool alongX = w.size.x > w.size.z;
        const float length = alongX ? w.size.x : w.size.z;
        // Steps 2 m at a time from 1 m inside one end: a 30 m wall gets blocks at -14, -12 and so
        // on to 14, 15 in all, and a 26 m wall gets 13.
        for (float s = -length * 0.5f + 1.0f; s < length * 0.5f - 0.5f; s += 2.0f) {
            // Each block is 0.02 larger than the wall in height and thickness, so it stands out 1
            // cm on each face instead of sharing the red surface. It has no collider, as the wall
            // behind it already stops the car.
            GameObject* b = MeshKit::createShape(
                "YardWallStripe" + std::to_string(stripe++),
                MeshKit::box({alongX ? 0.9f : w.size.x + 0.02f, w.size.y + 0.02f, alongX ? w.size.z + 0.02f : 0.9f}),
                Color::white(), &o->transform());
            b->transform().setLocalPosition(alongX ? Vec3{s, 0, 0} : Vec3{0, 0, s});
        }
    }
    for (int i = 0; i < 5; ++i) {
        // The cones stand 3.2 m apart, at z -6, -2.8, 0.4, 3.6 and 6.8 from the pad's centre, and
        // switch between 1.2 m left and right of the middle. 0.375 is half their height, so they
        // stand on the pad.
        const Vec3 at{(i % 2 ? 1.2f : -1.2f), 0.375f, -6.0f + 3.2f * static_cast<float>(i)};
        GameObject* c = solidShape("YardCone" + std::to_string(i), MeshKit::cylinder(0.22f, 0.75f, 10), kCone, pt, at,
                                   {0.44f, 0.75f, 0.44f});
        GameObject* band = MeshKit::createShape("YardConeBand" + std::to_string(i), MeshKit::cylinder(0.2f, 0.14f, 10),
                                                Color::white(), &c->transform());
        band->transform().setLocalPosition({0, 0.12f, 0});
    }
    // A bay at the far end, 2.8 m by 5.5 m, open toward the cones.
    const Vec3 bay{8.5f, 0.02f, 8.5f};
    struct Line {
        Vec3 at, size;
    };
    // The side lines lie at x 7.1 and 9.9, the end line at z 11.25. The end line is 2.8 + 0.12 =
    // 2.92 long, so it closes both corners. All are paint without colliders, and cars roll over
    // them.
    const Line lines[] = {{{bay.x - 1.4f, bay.y, bay.z}, {0.12f, 0.02f, 5.5f}},
                          {{bay.x + 1.4f, bay.y, bay.z}, {0.12f, 0.02f, 5.5f}},
                          {{bay.x, bay.y, bay.z + 2.75f}, {2.92f, 0.02f, 0.12f}}};
    int n = 0;
    for (const Line& l : lines) {
        GameObject* o =
            MeshKit::createShape("YardBayLine" + std::to_string(n++), MeshKit::box(l.size), Color::white(), pt);
        o->transform().setLocalPosition(l.at);
    }
}

// Vehicle `index` on four wheel colliders, driven by Basicmovement: its rear
// wheels push, its front wheels steer, its tail lights say what it does.
GameObject* buildYardCar(int index, Transform* parent) {
    const VehicleLook look = vehicleLook(index);
    const CarShapeOptions& o = look.shape;
    const VehicleHandling& h = vehicleHandling(index);
    CarShape shape = createVehicleModel(index, "YardCar" + std::to_string(index), parent);
    GameObject* root = shape.root;
    Transform* rt = &root->transform();

    auto* rb = root->addComponent<Rigidbody>();
    rb->mass = h.massKg;
    rb->drag = h.drag;
    rb->angularDrag = 0.5f;
    // The centre of mass is put low, just above the axle height, which keeps the car from tipping
    // over in tight turns.
    rb->centerOfMass = {0, o.wheelRadius + 0.05f, 0.1f};
    // The hull box stops short of the ground so that the wheels carry the car. For a wheel radius
    // of 0.4 and a height of 1.5 it runs from 0.36 to 1.23, which makes it 0.87 tall with its
    // centre at 0.795.
    const float hullBottom = o.wheelRadius * 0.9f, hullTop = o.height * 0.82f;
    auto* hull = root->addComponent<BoxCollider>();
    hull->size = {o.width, hullTop - hullBottom, o.length};
    hull->center = {0, (hullBottom + hullTop) * 0.5f, 0};

    constexpr float kTravel = 0.25f;
    const char* names[4] = {"YardWheel_FL", "YardWheel_FR", "YardWheel_RL", "YardWheel_RR"};
    WheelCollider* wheels[4] = {};
    for (size_t i = 0; i < 4; ++i) {
        GameObject* mesh = shape.wheels[i];
        // A model may lack a wheel; its collider entry then stays null and is passed on as null
        // below.
        if (!mesh) continue;
        const Vec3 at = mesh->transform().localPosition();
        GameObject* wo = createObject(names[i], rt);
        // The collider sits 0.7 * 0.25 = 0.175 m above the drawn wheel, so that the suspension has
        // room to reach down to where the wheel is drawn.
        wo->transform().setLocalPosition({at.x, at.y + kTravel * 0.7f, at.z});
        wheels[i] = wo->addComponent<WheelCollider>();
        wheels[i]->radius = o.wheelRadius;
        wheels[i]->suspensionDistance = kTravel;
        wheels[i]->frictionSlip = h.tyreGrip;
    }

    // The colliders and the wheel meshes are handed over in the same order, front left, front
    // right, rear left, rear right. A swap would make the wrong wheels steer or push.
    auto* bm = root->addComponent<Basicmovement>();
    bm->lfw = wheels[0];
    bm->rfw = wheels[1];
    bm->lbw = wheels[2];
    bm->rbw = wheels[3];
    // Tested first, because a missing wheel has no transform to take the address of.
    if (shape.wheels[0]) bm->flw = &shape.wheels[0]->transform();
    if (shape.wheels[1]) bm->frw = &shape.wheels[1]->transform();
    if (shape.wheels[2]) bm->blw = &shape.wheels[2]->transform();
    if (shape.wheels[3]) bm->brw = &shape.wheels[3]->transform();
    // A yard pace: about 30 km/h forward and 12 back, the stronger engines
    // pulling harder, the vehicle's own lock, and a handbrake that holds.
    bm->topspeed = 30;
    bm->maxreversespeed = 12;
    bm->maxTorque = h.drive.maxEngineTorque * 2.0f;
    bm->maxbraketorque = 1500;
    bm->decelarationspeed = 60;
    bm->lowspeedsteerangle = h.drive.maxSteerAngle;
    bm->highspeedsteerangle = h.drive.highSpeedSteerAngle;
    bm->loweststeeratspeed = h.drive.highSpeedForSteer;
    bm->lightp = shape.tailLights[0];
    bm->lightp1 = shape.tailLights[1];
    // Each car gets its own three materials for its tail lights. Braking and reversing are given a
    // glow of their own; the idle one is left without.
    bm->ibl = std::make_shared<Material>("TailIdle", Color::rgb8(150, 20, 20));
    bm->bbl = std::make_shared<Material>("TailBrake", Color::rgb8(255, 40, 30));
    bm->bbl->emission = Color(0.9f, 0.08f, 0.05f, 1);
    bm->rbl = std::make_shared<Material>("TailReverse", Color::white());
    bm->rbl->emission = Color(0.85f, 0.85f, 0.8f, 1);
    // All the cars are placed on the same start spot, so they must stay off until open() wakes
    // one; awake together, they would collide.
    root->setActive(false);
    return root;
}

}  // namespace

TestDriveYard* buildTestDriveYard(const YardParts& parts) {
    GameObject* pad = createObject("TestDriveYard");
    buildPadWorld(pad);
    // The component lives on the canvas and not on the pad or the panel, because those two are
    // switched off while the yard is closed and open() has to work then.
    auto* yard = parts.canvas->addComponent<TestDriveYard>();
    yard->menu = parts.menu;
    yard->pad = pad;
    // Comes to (-8, 0.3, 6) in the scene: near the south wall, left of the cones. The 0.3 m lets
    // the car settle onto its wheels, and heading 0 faces it along z toward the far end.
    yard->startPosition = kPadCentre + Vec3{-8.0f, 0.3f, -8.0f};
    yard->startHeading = 0;
    for (int i = 0; i < kVehicleCount; ++i) {
        GameObject* car = buildYardCar(i, &pad->transform());
        car->transform().setPosition(yard->startPosition);
        // Cars and names are added in step and in vehicle order, so one index, driving_, serves
        // both lists and matches the garage's counter.
        yard->cars.emplace_back(car);
        yard->names.emplace_back(vehicleLook(i).name);
    }

    GameObject* camObj = createObject("YardCamera");
    Camera* cam = camObj->addComponent<Camera>();
    cam->fieldOfView = 50;
    cam->depth = 1;
    camObj->transform().setPosition(yard->startPosition + yard->cameraOffset);
    // Looks at a point 4 m ahead of the start and half a metre up, so the view begins along the
    // car's path.
    camObj->transform().lookAt(yard->startPosition + Vec3{0, 0.5f, 4});
    camObj->addComponent<CameraFollow>();
    camObj->setActive(false);
    yard->yardCamera = cam;
    yard->menuCamera = parts.menuCamera;
    // Switched off last, when all the cars hang below it; open() brings it back.
    pad->setActive(false);

    // The controls over the pad: who is driving, how, and the way back.
    GameObject* panel = stretched("YardPanel", parts.canvas);
    yard->title = label("YardTitle", panel, {0.5f, 1}, {0, -120}, {1100, 100}, "", 80, kGold);
    label("YardHint", panel, {0.5f, 1}, {0, -215}, {1300, 60}, tr("YardHint"), 38, Color(1, 1, 1, 0.9f));
    // The button handlers outlive this function and may outlive the yard, so they hold a Ref and
    // test it before each use.
    Ref<TestDriveYard> ref(yard);
    button(
        "YardBackButton", panel, {0, 1}, {40, -40}, {230, 110}, tr("YardBackButton"), kRed,
        [ref] {
            if (TestDriveYard* y = ref.get()) y->close();
        },
        "closeTestDrive", 46);
    GameObject* controls = DrivingControls::build(&panel->transform());
    yard->touch = controls->getComponent<DrivingControls>();
    // One view only in the yard: no camera button.
    if (Button* cam = yard->touch.get()->camera) cam->gameObject().setActive(false);
    panel->setActive(false);
    yard->panel = panel;

    // The open button is optional. Where there is one, its earlier listeners are removed first, so
    // a press opens the yard and does nothing else.
    if (auto* b = parts.openButton ? parts.openButton->getComponent<Button>() : nullptr) {
        yard->openButton = b;
        b->removeAllListeners();
        b->addListener(
            [ref] {
                if (TestDriveYard* y = ref.get()) y->open();
            },
            "openTestDrive");
    }
    return yard;
}

}  // namespace curbside::content
