"""libX11 through ctypes: what the tests need of the X server beyond xdotool.

A close request sent the way a window manager's close button sends it (a
WM_PROTOCOLS client message carrying WM_DELETE_WINDOW), the screen's pixels read
with XGetImage, and the key repeat switched off. Each request opens a connection
of its own; the server's errors on it are collected, not fatal.
"""

import ctypes
import ctypes.util

from failure import Failure


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


class XImage(ctypes.Structure):  # the leading fields of Xlib's XImage
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


X_ERRORS = []  # the error codes the X server sent on the connection opened last
_X11 = []


def x11():
    """libX11 through ctypes. Its errors are collected in X_ERRORS: Xlib's own handler
    would end this process, say on a window that has just gone."""
    if not _X11:
        lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(XEvent)]
        lib.XGetImage.restype = ctypes.POINTER(XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(XErrorEvent))(
            lambda display, error: X_ERRORS.append(error.contents.error_code) or 0)
        lib.XSetErrorHandler.argtypes = [type(handler)]
        lib.XSetErrorHandler(handler)
        _X11[:] = [lib, handler]  # the handler lives as long as the library
    return _X11[0]


class XDisplay:
    """A connection of its own to the display for one request."""

    def __init__(self, name):
        self.name = name

    def __enter__(self):
        self.display = x11().XOpenDisplay(self.name.encode())
        if not self.display:
            raise Failure(f"cannot open display {self.name}")
        X_ERRORS.clear()
        return self.display

    def __exit__(self, *exc):
        x11().XCloseDisplay(self.display)


BAD_WINDOW = 3  # the X error of a request on a window that is gone


def send_delete_window(display_name, window):
    """WM_PROTOCOLS/WM_DELETE_WINDOW client message, as a window manager sends it.
    Returns False when the window is gone."""
    lib = x11()
    with XDisplay(display_name) as display:
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = lib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = lib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not lib.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise Failure("XSendEvent refused the close request")
        lib.XSync(display, 0)
        if X_ERRORS and X_ERRORS != [BAD_WINDOW]:
            raise Failure(f"X errors {X_ERRORS} on the close request")
        return not X_ERRORS


def grab(display_name, x, y, width, height):
    """The screen's pixels in a rectangle as binary PPM, read with XGetImage: a few
    milliseconds, where ImageMagick's import takes half a second on a busy machine."""
    lib = x11()
    with XDisplay(display_name) as display:
        image = lib.XGetImage(display, lib.XDefaultRootWindow(display), x, y, width, height,
                              ctypes.c_ulong(-1).value, 2)  # all planes, ZPixmap
        lib.XSync(display, 0)
        if not image or X_ERRORS:
            raise Failure(f"XGetImage of {width}x{height}+{x}+{y} failed (X errors {X_ERRORS})")
        im = image.contents
        try:
            # Xvfb's 24-bit screen: 32 bits a pixel, blue in the lowest byte.
            if (im.bits_per_pixel, im.byte_order, im.red_mask, im.green_mask, im.blue_mask) != \
                    (32, 0, 0xFF0000, 0xFF00, 0xFF):
                raise Failure(f"X image of {im.bits_per_pixel} bits a pixel, byte order {im.byte_order}, "
                              f"masks {im.red_mask:#x} {im.green_mask:#x} {im.blue_mask:#x}")
            raw = ctypes.string_at(im.data, im.bytes_per_line * height)
            stride = im.bytes_per_line
        finally:
            lib.XFree(im.data)
            lib.XFree(image)
    bgrx = raw if stride == 4 * width else b"".join(raw[r * stride : r * stride + 4 * width] for r in range(height))
    rgb = bytearray(3 * width * height)
    rgb[0::3], rgb[1::3], rgb[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(rgb)


def auto_repeat_off(display_name):
    """No key repeat on the server: a key the test holds a while (its own delay) is never
    taken for a held key."""
    lib = x11()
    with XDisplay(display_name) as display:
        lib.XAutoRepeatOff(display)
        lib.XSync(display, 0)
