"""Small builders for UI nodes of template documents (1080 x 1920 reference canvas)."""


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "AnchorMin": list(anchor), "AnchorMax": list(anchor), "Pivot": [0.5, 0.5],
        "AnchoredPosition": list(pos), "SizeDelta": list(size)}}


def element(name, id_=None, components=(), children=(), pos=(0, 0), size=(100, 100), active=True):
    node = {"name": name}
    if id_:
        node["id"] = id_
    if not active:
        node["active"] = False
    node["components"] = [rect(pos, size)] + list(components)
    if children:
        node["children"] = list(children)
    return node


def text(name, id_, value, pos=(0, 0), size=(600, 90), font_size=56, alignment=None):
    fields = {"Value": value, "FontSize": font_size}
    if alignment:
        fields["Alignment"] = alignment
    return element(name, id_, [{"type": "Text", "fields": fields}], pos=pos, size=size)


def image(name, id_, sprite, pos, size, color="#ffffff", **fields):
    return element(name, id_, [{"type": "Image", "fields": dict({"Sprite": sprite, "Color": color}, **fields)}],
                   pos=pos, size=size)


def button(name, id_, pos, size, caption=None, sprite="button", font_size=56, children=()):
    """A sprite button with its caption on it (none: `children` label it)."""
    label = [text(name + " Caption", None, caption, size=size, font_size=font_size)] if caption is not None else []
    return element(name, id_, [{"type": "Image", "fields": {"Sprite": sprite, "Color": "#ffffff"}}, {"type": "Button"},
                               {"type": "ButtonFeel"}],
                   label + list(children), pos=pos, size=size)


def hidden_group():
    return {"type": "CanvasGroup", "fields": {"Alpha": 0, "BlocksRaycasts": False}}
