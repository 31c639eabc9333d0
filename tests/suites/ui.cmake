# Widget-side seams: the Qt prompt and the shared grid drawing, on the offscreen platform.
estimate_add_suite(platformui_tests DIR platform/ui LIBS platformui WIDGETS)
estimate_add_suite(commonui_tests DIR common/ui LIBS commonui WIDGETS)
