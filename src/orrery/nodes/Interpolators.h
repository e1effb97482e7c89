// The six interpolator nodes. Each maps a fraction received through set_fraction
// onto its key list and sends, as value_changed, the key value there: between two
// keys a blend of their values (linear, or in HSV for colours, along the shorter
// arc for orientations, spherical for normals), before the first key the first
// value, after the last key the last value.
#pragma once

#include "orrery/field/VrmlMFColor.h"
#include "orrery/field/VrmlMFFloat.h"
#include "orrery/field/VrmlMFRotation.h"
#include "orrery/field/VrmlMFVec3f.h"
#include "orrery/field/VrmlSFColor.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFRotation.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeChild.h"

class VrmlFieldTable;

class VrmlNodeColorInt : public VrmlNodeChild {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeColorInt(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    void setField(const char* fieldName, const VrmlField& value) override;

    const VrmlMFFloat& getKey() const { return key_; }
    const VrmlMFColor& getKeyValue() const { return keyValue_; }
    // The value last computed (sent as value_changed).
    const VrmlSFColor& value() const { return value_; }

private:
    VrmlNodeColorInt(const VrmlNodeColorInt& other) = default;
    static const VrmlFieldTable& fieldTable();
    bool interpolate(float fraction);

    VrmlMFFloat key_;
    VrmlMFColor keyValue_;
    VrmlSFColor value_{1.0f, 1.0f, 1.0f};
};

class VrmlNodeCoordinateInt : public VrmlNodeChild {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeCoordinateInt(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    void setField(const char* fieldName, const VrmlField& value) override;

    const VrmlMFFloat& getKey() const { return key_; }
    const VrmlMFVec3f& getKeyValue() const { return keyValue_; }
    const VrmlMFVec3f& value() const { return value_; }

private:
    VrmlNodeCoordinateInt(const VrmlNodeCoordinateInt& other) = default;
    static const VrmlFieldTable& fieldTable();
    bool interpolate(float fraction);

    VrmlMFFloat key_;
    VrmlMFVec3f keyValue_;
    VrmlMFVec3f value_;
};

class VrmlNodeNormalInt : public VrmlNodeChild {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeNormalInt(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    void setField(const char* fieldName, const VrmlField& value) override;

    const VrmlMFFloat& getKey() const { return key_; }
    const VrmlMFVec3f& getKeyValue() const { return keyValue_; }
    const VrmlMFVec3f& value() const { return value_; }

private:
    VrmlNodeNormalInt(const VrmlNodeNormalInt& other) = default;
    static const VrmlFieldTable& fieldTable();
    bool interpolate(float fraction);

    VrmlMFFloat key_;
    VrmlMFVec3f keyValue_;
    VrmlMFVec3f value_;
};

class VrmlNodeOrientationInt : public VrmlNodeChild {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeOrientationInt(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeOrientationInt* asOrientationInt() override { return this; }
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    void setField(const char* fieldName, const VrmlField& value) override;

    virtual const VrmlMFFloat& getKey() const { return key_; }
    virtual const VrmlMFRotation& getKeyValue() const { return keyValue_; }
    const VrmlSFRotation& value() const { return value_; }

private:
    VrmlNodeOrientationInt(const VrmlNodeOrientationInt& other) = default;
    static const VrmlFieldTable& fieldTable();
    bool interpolate(float fraction);

    VrmlMFFloat key_;
    VrmlMFRotation keyValue_;
    VrmlSFRotation value_{0.0f, 0.0f, 1.0f, 0.0f};
};

class VrmlNodePositionInt : public VrmlNodeChild {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodePositionInt(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodePositionInt* asPositionInt() override { return this; }
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    void setField(const char* fieldName, const VrmlField& value) override;

    virtual const VrmlMFFloat& getKey() const { return key_; }
    virtual const VrmlMFVec3f& getKeyValue() const { return keyValue_; }
    const VrmlSFVec3f& value() const { return value_; }

private:
    VrmlNodePositionInt(const VrmlNodePositionInt& other) = default;
    static const VrmlFieldTable& fieldTable();
    bool interpolate(float fraction);

    VrmlMFFloat key_;
    VrmlMFVec3f keyValue_;
    VrmlSFVec3f value_;
};

class VrmlNodeScalarInt : public VrmlNodeChild {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeScalarInt(VrmlScene* scene = nullptr);

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeScalarInt* asScalarInt() override { return this; }
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    void setField(const char* fieldName, const VrmlField& value) override;

    virtual const VrmlMFFloat& getKey() const { return key_; }
    virtual const VrmlMFFloat& getKeyValue() const { return keyValue_; }
    const VrmlSFFloat& value() const { return value_; }

private:
    VrmlNodeScalarInt(const VrmlNodeScalarInt& other) = default;
    static const VrmlFieldTable& fieldTable();
    bool interpolate(float fraction);

    VrmlMFFloat key_;
    VrmlMFFloat keyValue_;
    VrmlSFFloat value_{0.0f};
};
