"""The evaluation screen every level carries: the sale lines, the total, the money
icons and the claim panel with its swinging multiplier."""

from ui import element, text, image, button, hidden_group


def sale_line(name, y):
    return element(name, name, [{"type": "EvaluationView", "fields": {
        "_text": "@" + name + "Text", "_fill": "@" + name + "Fill", "_diamond": "@" + name + "Badge"}}], [
        text("Text", name + "Text", name, pos=(-170, 0), size=(600, 80), font_size=46, alignment="MiddleLeft"),
        # The bar's empty track, then its fill over it.
        image("Track", None, "node_bar", pos=(290, 0), size=(320, 36), color="#1b1030", FillAmount=1),
        element("Fill", name + "Fill", [{"type": "Image", "fields": {"Sprite": "node_bar", "FillAmount": 0, "Color": "#37d67a"}}],
                pos=(290, 0), size=(320, 36)),
        element("Badge", name + "Badge", [{"type": "Image", "fields": {"Sprite": "diamond_badge"}}],
                pos=(485, 0), size=(64, 64), active=False),
    ], pos=(0, y), size=(1000, 75))


def claim_panel():
    labels, refs = [], []
    # Each zone a coloured pill under its label, hotter toward the middle's 5X.
    zone_colors = ["#37d67a", "#ff9a2e", "#ff4f9a", "#ff9a2e", "#37d67a"]
    for i, caption in enumerate(["2X", "3X", "5X", "3X", "2X"]):
        labels.append(image("Zone" + str(i), None, "node_bar", pos=(-360 + 180 * i, 0), size=(172, 96),
                            color=zone_colors[i], RaycastTarget=False))
    for i, caption in enumerate(["2X", "3X", "5X", "3X", "2X"]):
        labels.append(text("X" + str(i), "x" + str(i), caption, pos=(-360 + 180 * i, 0), size=(170, 100), font_size=64))
        refs.append("@x" + str(i))
    return element("Claim", None, [hidden_group(), {"type": "ClaimMultiplierView", "fields": {
        "_moveSpeed": 1, "_zRotationMax": 60, "_arrow": "@arrow", "_xTexts": refs,
        "_claimText": "@claimCaption", "_claimMoney": "@claimMoney",
        "_claimButton": "@claimButton", "_noThanksButton": "@noThanks"}}],
        [element("Arrow", "arrow", pos=(0, 110), size=(40, 120))] + labels + [
            text("Claim Money", "claimMoney", "+0$", pos=(0, -95), size=(500, 80), font_size=56),
            # The caption the panel writes ("CLAIM 2X") is the button's label.
            button("Claim Button", "claimButton", (0, -210), (520, 150), sprite="button_ad",
                   children=[text("Caption", "claimCaption", "CLAIM 2X", pos=(0, 8), size=(520, 120), font_size=64)]),
            button("No Thanks", "noThanks", (0, -350), (360, 90), "NO, THANKS", sprite="button_plain", font_size=40),
        ], pos=(0, -450), size=(1000, 600))


def evaluation_screen():
    """A canvas of its own, so the screen comes and goes with the level."""
    lines = [sale_line(name, 540 - 75 * i) for i, name in enumerate(["Polish", "Color", "Cut", "Ornament"])]
    screen = element("Evaluation", None, [hidden_group(), {"type": "BonusView", "fields": {
        "_plusColor": "#37d67a", "_negColor": "#e0244f",
        "_polish": "@Polish", "_color": "@Color", "_cut": "@Cut", "_ornament": "@Ornament",
        "_total": "@saleTotal", "_moneySource": "@coins"}}],
        lines + [
            text("Total", "saleTotal", "0$", pos=(0, 200), size=(800, 110), font_size=80),
            element("Coins", "coins", [{"type": "MoneySource", "fields": {
                "MoneyTemplate": {"template": "prefabs/ui/coin.json"}, "Initial": [0.5, 0.45], "Target": [0.85, 0.93]}}]),
            claim_panel(),
        ], size=(1080, 1920))
    return {"name": "Evaluation Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
            "children": [screen]}
