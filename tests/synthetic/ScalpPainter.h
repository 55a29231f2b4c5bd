#pragma once
// Painting the pieces of a synthetic scalp picture into a float colour
// picture (blue, green, red, 0..255): strokes of varying width with a
// round cross-section (hairs, furrows), soft round spots (follicle
// openings, pores, halos) and soft polygons (flakes). Strokes are painted
// from their distance field, so their width is exact to a fraction of a
// pixel, which OpenCV's integer line thickness cannot give.

#include <opencv2/core.hpp>

#include <limits>
#include <vector>

namespace synthetic {

struct StrokeLook {
    cv::Vec3f colour{0, 0, 0};      // at the stroke's centre
    double opacity = 1.0;           // 0..1
    double edgeLight = 0;           // how much lighter the edges are than the centre (0..1)
    double shine = 0;               // strength of a thin highlight along one side (0..1)
    cv::Vec3f shineColour{0, 0, 0}; // the highlight's colour
};

class ScalpPainter {
public:
    explicit ScalpPainter(cv::Mat3f& picture);

    // A stroke along `path` with the half width `halfWidth[i]` at point i
    // (both in picture pixels; the path may run outside the picture). Only
    // the part whose nearest point of the path lies from `fromPx` to
    // `toPx` along it is painted: a stroke painted in two parts, each its
    // own, is the whole stroke painted once.
    void Stroke(const std::vector<cv::Point2d>& path, const std::vector<double>& halfWidth,
                const StrokeLook& look, double fromPx = 0,
                double toPx = std::numeric_limits<double>::infinity());
    // A round spot whose opacity falls smoothly from `opacity` inside
    // `radius` to zero over `soft` pixels beyond it.
    void Spot(cv::Point2d centre, double radius, double soft, cv::Vec3f colour, double opacity);
    // A filled polygon with edges softened over about a pixel.
    void Polygon(const std::vector<cv::Point2d>& corners, cv::Vec3f colour, double opacity);

private:
    cv::Mat3f& picture_;
    cv::Mat1f edgeDistance_; // per stroke: distance beyond the stroke's edge
    cv::Mat1f across_;       // per stroke: signed position across it, -1..1
    cv::Mat1f arc_;          // per stroke: how far along it the nearest point lies
    std::vector<int> touched_;
};

} // namespace synthetic
