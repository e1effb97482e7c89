// The orientation of a light that shines along a VRML direction: lights and cameras look along
// their local -Z, so a light's transform needs the rotation that takes -Z onto the direction.
#pragma once

namespace vr2tarn {

struct AxisAngle {
    float x;
    float y;
    float z;
    float angle;  // radians
};

// The rotation taking -Z onto (dx, dy, dz) that keeps the local +Y as close to the world +Y
// as the direction allows: a turn about X (pitch) followed by a turn about Y (heading), so
// the light never rolls about its own axis. A direction along +Y or -Y has no heading and is
// a pure pitch of 90 degrees. A zero or non-finite direction counts as -Z (no rotation).
AxisAngle lookRotation(float dx, float dy, float dz);

}  // namespace vr2tarn
