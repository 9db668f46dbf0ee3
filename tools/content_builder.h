// The default content set: every file the game reads, written with the game's own writers.
#pragma once
#include <string>

// Each step writes one kind of content below baseDir and returns false after printing
// what went wrong. The steps are deterministic: the same build writes the same bytes.
bool BuildContentFolders(const std::string& baseDir);
// The shipped settings file and the car record files of the career.
bool BuildCareerContent(const std::string& baseDir);
bool BuildAudioContent(const std::string& baseDir);   // base/sound: every sound file the game loads
// The scene and interface pictures base/textures/tex09 … tex70 (tex51 comes with the fonts).
bool BuildTextureContent(const std::string& baseDir);
// The flag, cockpit and sky models of base/objects/, with the flag's and cockpit's vertex caches.
bool BuildObjectContent(const std::string& baseDir);
// The tyre force curve of the car model.
bool BuildTireCurveContent(const std::string& baseDir);
// The three bitmap fonts: atlases tex00, tex03, tex08 and the width files font1.ini, font2.ini.
bool BuildFontContent(const std::string& baseDir);
// The interface's own base textures tex01, tex02, tex04 to tex07 and tex51.
bool BuildInterfaceTextureContent(const std::string& baseDir);
// The fifteen track folders base/tracks/0 to 14, each rebuilt only when its content changed.
bool BuildTrackContent(const std::string& baseDir);
// The showroom scene of base/menu/.
bool BuildMenuSceneContent(const std::string& baseDir);
// The service addresses, every one empty.
bool BuildServicesContent(const std::string& baseDir);
// The menu and race music tracks of base/music/.
bool BuildMusicContent(const std::string& baseDir);
// base/cars: every catalogue model's body, glass, shadow, collision and points models and paint
// pictures, the 40 wheel sets and the vinyl pictures of the default cars.
bool BuildCarContent(const std::string& baseDir);
// base/shaders: the GLSL programs with the shared GLSL of base/shaders/shared/ spliced in
// (tools/shader_content.h), and the shared folder removed.
bool BuildShaderContent(const std::string& baseDir);
// TelemetryData.txt beside base/, in the game folder: the motion datagram's port and layout.
bool BuildTelemetryNote(const std::string& baseDir);
