// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The layers' styles as QML, the style documents of QGIS. Only what
// differs from QGIS's defaults is written; it fills in the rest.

#include <string>
#include <string_view>

#include "core/export/gislayers.h"
#include "core/map/mapstyle.h"

namespace chartis {

namespace {

// Line styles 1 to 8; the screen draws each 2 pixels wide.
constexpr int32_t FirstStyle = 1;
constexpr int32_t LastStyle = 8;
constexpr std::string_view LineWidthPixels = "2";
// The map's dot is one pixel; two are seen on any screen.
constexpr std::string_view DotPixels = "2";
// The map's texts are 9 points tall.
constexpr std::string_view TextPoints = "9";

std::string Escaped(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::string Option(std::string_view name, std::string_view value)
{
    return "<Option name=\"" + Escaped(name) + "\" type=\"QString\" value=\"" + Escaped(value) + "\"/>";
}

// "0,0,250,255", as QGIS writes a colour.
std::string QgisColour(Colour colour)
{
    return std::to_string(colour.Red) + "," + std::to_string(colour.Green) + "," + std::to_string(colour.Blue) + ",255";
}

std::string LineSymbol(int32_t name, Colour colour)
{
    return "<symbol type=\"line\" name=\"" + std::to_string(name)
           + "\" alpha=\"1\" clip_to_extent=\"1\" force_rhr=\"0\">"
             "<layer class=\"SimpleLine\" enabled=\"1\" locked=\"0\" pass=\"0\"><Option type=\"Map\">"
           + Option("line_color", QgisColour(colour)) + Option("line_width", LineWidthPixels)
           + Option("line_width_unit", "Pixel") + Option("line_style", "solid") + Option("capstyle", "round")
           + Option("joinstyle", "round") + "</Option></layer></symbol>";
}

std::string DotSymbol(Colour colour)
{
    return "<symbol type=\"marker\" name=\"0\" alpha=\"1\" clip_to_extent=\"1\" force_rhr=\"0\">"
           "<layer class=\"SimpleMarker\" enabled=\"1\" locked=\"0\" pass=\"0\"><Option type=\"Map\">"
           + Option("name", "circle") + Option("color", QgisColour(colour)) + Option("size", DotPixels)
           + Option("size_unit", "Pixel") + Option("outline_style", "no") + "</Option></layer></symbol>";
}

// The lines by their style, each in its colour.
std::string LineRenderer()
{
    std::string categories, symbols;
    for (int32_t style = FirstStyle; style <= LastStyle; ++style) {
        int32_t name = style - FirstStyle;
        categories += "<category render=\"true\" symbol=\"" + std::to_string(name) + "\" value=\""
                      + std::to_string(style) + "\" label=\"στυλ " + std::to_string(style) + " ("
                      + std::string(LineStyleOf(style).ColourName) + ")\"/>";
        symbols += LineSymbol(name, LineStyleOf(style).Colour.value_or(Colour{0, 0, 0}));
    }
    return "<renderer-v2 type=\"categorizedSymbol\" attr=\"style\" symbollevels=\"0\" enableorderby=\"0\" "
           "forceraster=\"0\"><categories>"
           + categories + "</categories><symbols>" + symbols + "</symbols></renderer-v2>";
}

// The contours in brown, the index ones twice as wide.
std::string ContourRenderer()
{
    constexpr Colour Brown{165, 95, 40};
    std::string thin = LineSymbol(0, Brown), thick = LineSymbol(1, Brown);
    thin.replace(thin.find(Option("line_width", LineWidthPixels)), Option("line_width", LineWidthPixels).size(),
                 Option("line_width", "1"));
    return "<renderer-v2 type=\"categorizedSymbol\" attr=\"index\" symbollevels=\"0\" enableorderby=\"0\" "
           "forceraster=\"0\"><categories>"
           "<category render=\"true\" symbol=\"0\" value=\"0\" label=\"ισοϋψής\"/>"
           "<category render=\"true\" symbol=\"1\" value=\"1\" label=\"κύρια ισοϋψής\"/>"
           "</categories><symbols>"
           + thin + thick + "</symbols></renderer-v2>";
}

// The triangles' edges, thin and grey, nothing filled.
std::string TriangleRenderer()
{
    return "<renderer-v2 type=\"singleSymbol\" symbollevels=\"0\" enableorderby=\"0\" forceraster=\"0\"><symbols>"
           "<symbol type=\"fill\" name=\"0\" alpha=\"1\" clip_to_extent=\"1\" force_rhr=\"0\">"
           "<layer class=\"SimpleFill\" enabled=\"1\" locked=\"0\" pass=\"0\"><Option type=\"Map\">"
           + Option("style", "no") + Option("outline_style", "solid") + Option("outline_color", "160,160,160,255")
           + Option("outline_width", "1") + Option("outline_width_unit", "Pixel")
           + "</Option></layer></symbol></symbols></renderer-v2>";
}

std::string DotRenderer(Colour colour)
{
    return "<renderer-v2 type=\"singleSymbol\" symbollevels=\"0\" enableorderby=\"0\" forceraster=\"0\"><symbols>"
           + DotSymbol(colour) + "</symbols></renderer-v2>";
}

// The field's text with its top-left corner at the point, as the map
// prints it, in black; every label is shown, however they crowd.
std::string Labels(std::string_view field, bool expression = false, std::string_view placement = "1")
{
    return "<labeling type=\"simple\"><settings calloutType=\"simple\"><text-style fieldName=\"" + Escaped(field)
           + "\" isExpression=\"" + (expression ? "1" : "0") + "\" fontFamily=\"DejaVu Sans\" fontSize=\""
           + std::string(TextPoints)
           + "\" fontSizeUnit=\"Point\" textColor=\"0,0,0,255\" textOpacity=\"1\" fontWeight=\"50\" "
             "fontItalic=\"0\" multilineHeight=\"1\"/>"
             "<placement placement=\""
           + std::string(placement)
           + "\" quadOffset=\"8\" dist=\"0\" xOffset=\"0\" yOffset=\"0\" offsetType=\"0\" "
             "priority=\"5\"/>"
             "<rendering displayAll=\"1\" obstacle=\"0\" upsidedownLabels=\"0\" scaleVisibility=\"0\" "
             "fontLimitPixelSize=\"0\" drawLabels=\"1\"/></settings></labeling>";
}

std::string Document(bool labels, const std::string &body)
{
    return "<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>\n"
           "<qgis version=\"3.22.16\" styleCategories=\"Symbology|Labeling\" labelsEnabled=\""
           + std::string(labels ? "1" : "0") + "\">" + body + "</qgis>\n";
}

} // namespace

std::string GisLayerStyle(std::string_view layer)
{
    // The survey's points are not drawn on the map by themselves: here a
    // grey dot, so that they can be told from the symbols' black ones.
    constexpr Colour Grey{128, 128, 128};
    if (layer == "segments" || layer == "chains")
        return Document(false, LineRenderer());
    if (layer == "symbols" || layer == "elevations")
        return Document(true, DotRenderer(Black) + Labels("text"));
    // Index contours are labelled with their level along the line.
    if (layer == "contours")
        return Document(true, ContourRenderer() + Labels(R"(if("index", to_string("level"), ''))", true, "2"));
    if (layer == "triangles")
        return Document(false, TriangleRenderer());
    return Document(false, DotRenderer(Grey));
}

} // namespace chartis
