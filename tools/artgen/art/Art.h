// The painters of every picture family: loaches, hands, sceneries, interface pieces and screens.
#pragma once

#include "Catalog.h"
#include "art/Paint.h"

#include <functional>
#include <string>

namespace artgen {

// Loaches: pictures 1-35 (31-35 rare) and the bosses 50-52, in each pose, frames 1 and 2.
enum class Pose { Idle, Jump, Drop, Held, Gloved };
void paintLoach(cairo_t* cr, double w, double h, int picture, Pose pose, int frame);
// A loach's portrait on a collection card.
void paintLoachPortrait(cairo_t* cr, double x, double y, double w, double h, int picture);

// Hands by owner; the glove is the fourth look.
enum class Owner { Normal, OldMan, Woman, Glove };
enum class HandPart { Upper, Lower, Angry };
void paintHand(cairo_t* cr, double w, double h, Owner owner, HandPart part, int frame);
void paintGrabButton(cairo_t* cr, double w, double h, Owner owner, bool pressed);

// Scenery strip 1 (top) to 4 (bottom) of a named scenery; the bubbles over the pond.
void paintStrip(cairo_t* cr, double w, double h, const std::string& scenery, int strip);
void paintBubbles(cairo_t* cr, double w, double h, int frame);

// Registration of each family's frames into their sheets.
void addLoachFrames(Catalog& c);
void addHandFrames(Catalog& c);
void addSceneryFrames(Catalog& c);
void addMachineFrames(Catalog& c);
void addScreenFrames(Catalog& c);
void addBonusFrames(Catalog& c);
void addCharMaps(Catalog& c);
// Pictures the data files name; entries already drawn are checked for the same sheet and size.
void addReferencedFrames(Catalog& c, const std::vector<ReferencedFrame>& refs);

// Shared looks.
// A plain labelled plate: used where a picture is chiefly a caption.
void paintLabelPlate(cairo_t* cr, double w, double h, const std::string& text, ButtonState state);
// A title badge with its text; tier colours the ribbon.
void paintTitleBadge(cairo_t* cr, double w, double h, const std::string& text, int tier);
// A collection card of a loach picture (0 = unknown).
void paintCard(cairo_t* cr, double w, double h, int picture);
// The default title texts for title picture numbers (0 = the top title).
std::string defaultTitleText(int number);
// Icons used on buttons and prizes, drawn centred in a box of size s.
void iconCoin(cairo_t* cr, double cx, double cy, double r);
void iconTicket(cairo_t* cr, double cx, double cy, double s);
void iconGlove(cairo_t* cr, double cx, double cy, double s, bool grey);
// A ribbon banner filling (x, y, w, h), tails included.
void ribbon(cairo_t* cr, double x, double y, double w, double h, Rgb c);
// A cream pill plate with a wood rim.
void creamPill(cairo_t* cr, double w, double h);
// A square wooden button with an icon above a short caption.
void sideButton(cairo_t* cr, double w, double h, ButtonState st, const std::string& caption,
                const std::function<void(cairo_t*, double cx, double cy, double s)>& icon);
// The treasure chest: 0 closed, 1 opening, 2 open and shining.
void paintChestFrame(cairo_t* cr, double w, double h, int open);
// Caption text in the game's dark red (or another colour) with an optional outline.
TextStyle label(double size, Rgb fill = pal::darkRed, double outline = 0, Rgb outlineC = pal::cream);

}  // namespace artgen
