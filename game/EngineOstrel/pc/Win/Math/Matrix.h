#pragma once
// Small fixed-size matrices. Everything is row-major and points are row vectors multiplied on
// the left (p' = p x M), so applying a and then b is the product a x b.
// Matrix<1,3,float> is the 3-vector {x, y, z}, Matrix<1,2,float> the 2-vector {x, y}; the other
// shapes hold m[row][column]. All of them are plain aggregates: `{}` zero-initialises.

#include <cmath>

namespace Ostrel {

template <int R, int C, class T>
struct Matrix {
    T m[R][C];

    // Sets the matrix to the identity and returns it.
    Matrix& Identity() requires(R == C)
    {
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                m[i][j] = i == j ? T(1) : T(0);
        return *this;
    }

    // a x b.
    static Matrix Multiply(const Matrix& a, const Matrix& b) requires(R == C)
    {
        Matrix out;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j) {
                T sum = a.m[i][0] * b.m[0][j];
                for (int k = 1; k < C; ++k)
                    sum += a.m[i][k] * b.m[k][j];
                out.m[i][j] = sum;
            }
        return out;
    }

    // this = this x o.
    Matrix& MulAssign(const Matrix& o) requires(R == C) { return *this = Multiply(*this, o); }

    // Every element divided by s.
    static Matrix Divide(const Matrix& a, T s)
    {
        Matrix out;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                out.m[i][j] = a.m[i][j] / s;
        return out;
    }

    // Rotation about the vertical y axis by angle radians.
    Matrix& YawRotation(T angle) requires(R == 3 && C == 3)
    {
        const T c = std::cos(angle), s = std::sin(angle);
        m[0][0] = c, m[0][1] = 0, m[0][2] = -s;
        m[1][0] = 0, m[1][1] = 1, m[1][2] = 0;
        m[2][0] = s, m[2][1] = 0, m[2][2] = c;
        return *this;
    }
};

template <class T>
struct Matrix<1, 2, T> {
    T x, y;

    // Both components exactly 0.
    static bool IsZero(const Matrix& v) { return v.x == T(0) && v.y == T(0); }
};

template <class T>
struct Matrix<1, 3, T> {
    T x, y, z;
};

static_assert(sizeof(Matrix<3, 3, float>) == 36 && sizeof(Matrix<4, 4, float>) == 64);
static_assert(sizeof(Matrix<1, 3, float>) == 12 && sizeof(Matrix<1, 2, float>) == 8);

// 3-vectors.
template <class T>
constexpr Matrix<1, 3, T> operator+(const Matrix<1, 3, T>& a, const Matrix<1, 3, T>& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
template <class T>
constexpr Matrix<1, 3, T> operator-(const Matrix<1, 3, T>& a, const Matrix<1, 3, T>& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
template <class T>
constexpr Matrix<1, 3, T> operator-(const Matrix<1, 3, T>& a)
{
    return {-a.x, -a.y, -a.z};
}
template <class T>
constexpr Matrix<1, 3, T> operator*(const Matrix<1, 3, T>& a, T s)
{
    return {a.x * s, a.y * s, a.z * s};
}
template <class T>
constexpr Matrix<1, 3, T> operator*(T s, const Matrix<1, 3, T>& a)
{
    return a * s;
}
template <class T>
constexpr Matrix<1, 3, T> operator/(const Matrix<1, 3, T>& a, T s)
{
    return {a.x / s, a.y / s, a.z / s};
}
template <class T>
constexpr Matrix<1, 3, T>& operator+=(Matrix<1, 3, T>& a, const Matrix<1, 3, T>& b)
{
    return a = a + b;
}
template <class T>
constexpr Matrix<1, 3, T>& operator-=(Matrix<1, 3, T>& a, const Matrix<1, 3, T>& b)
{
    return a = a - b;
}
template <class T>
constexpr Matrix<1, 3, T>& operator*=(Matrix<1, 3, T>& a, T s)
{
    return a = a * s;
}
template <class T>
constexpr bool operator==(const Matrix<1, 3, T>& a, const Matrix<1, 3, T>& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
template <class T>
constexpr T Dot(const Matrix<1, 3, T>& a, const Matrix<1, 3, T>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <class T>
constexpr Matrix<1, 3, T> Cross(const Matrix<1, 3, T>& a, const Matrix<1, 3, T>& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// 2-vectors.
template <class T>
constexpr Matrix<1, 2, T> operator+(const Matrix<1, 2, T>& a, const Matrix<1, 2, T>& b)
{
    return {a.x + b.x, a.y + b.y};
}
template <class T>
constexpr Matrix<1, 2, T> operator-(const Matrix<1, 2, T>& a, const Matrix<1, 2, T>& b)
{
    return {a.x - b.x, a.y - b.y};
}
template <class T>
constexpr Matrix<1, 2, T> operator*(const Matrix<1, 2, T>& a, T s)
{
    return {a.x * s, a.y * s};
}
template <class T>
constexpr bool operator==(const Matrix<1, 2, T>& a, const Matrix<1, 2, T>& b)
{
    return a.x == b.x && a.y == b.y;
}

// v.x^2 + v.y^2 + v.z^2.
inline float LengthSquared(const Matrix<1, 3, float>& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
inline float Length(const Matrix<1, 3, float>& v)
{
    return std::sqrt(LengthSquared(v));
}
// No check for a zero vector: callers pass non-zero vectors.
inline Matrix<1, 3, float> Normalize(const Matrix<1, 3, float>& v)
{
    return v / Length(v);
}
inline Matrix<1, 3, float>& Normalize(Matrix<1, 3, float>& out, const Matrix<1, 3, float>& v)
{
    return out = Normalize(v);
}
// out = v / length; returns the length.
inline float NormalizeWithLength(const Matrix<1, 3, float>& v, Matrix<1, 3, float>& out)
{
    const float length = Length(v);
    out = v / length;
    return length;
}

// out = a x b; out may be a or b.
Matrix<3, 3, float>& MatrixMultiply3x3(Matrix<3, 3, float>& out, const Matrix<3, 3, float>& a,
                                       const Matrix<3, 3, float>& b);

// out = v x m; out may be v.
Matrix<1, 3, float>& VectorTimesMatrix3x3(Matrix<1, 3, float>& out, const Matrix<1, 3, float>& v,
                                          const Matrix<3, 3, float>& m);
inline Matrix<1, 3, float> VectorTimesMatrix3x3(const Matrix<1, 3, float>& v, const Matrix<3, 3, float>& m)
{
    Matrix<1, 3, float> out;
    return VectorTimesMatrix3x3(out, v, m);
}
// v = v x m.
inline Matrix<1, 3, float>& RotateVector(Matrix<1, 3, float>& v, const Matrix<3, 3, float>& m)
{
    return VectorTimesMatrix3x3(v, v, m);
}

// The transpose of the cofactor matrix.
Matrix<3, 3, float> Adjugate3(const Matrix<3, 3, float>& m);
// Expansion along the first row.
float Determinant4x4(const Matrix<4, 4, float>& m);
// The transpose of the cofactor matrix: over the determinant, the inverse.
Matrix<4, 4, float> Adjugate4x4(const Matrix<4, 4, float>& m);

// Whether all nine entries compare equal.
bool BasisEqual(const Matrix<3, 3, float>& a, const Matrix<3, 3, float>& b);

}  // namespace Ostrel
