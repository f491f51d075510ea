"""The evaluation screen every level carries: the sale lines, the total, the money
icons and the claim panel with its swinging multiplier."""

from ui import element, text, button, hidden_group


def sale_line(name, y):
    return element(name, name, [{"type": "EvaluationView", "fields": {
        "_text": "@" + name + "Text", "_fill": "@" + name + "Fill", "_diamond": "@" + name + "Badge"}}], [
        text("Text", name + "Text", name, pos=(-150, 0), size=(560, 90)),
        element("Fill", name + "Fill", [{"type": "Image", "fields": {"FillAmount": 0, "Color": "#37d67a"}}],
                pos=(300, 0), size=(300, 40)),
        element("Badge", name + "Badge", [{"type": "Image", "fields": {"Sprite": "diamond_badge"}}],
                pos=(480, 0), size=(70, 70), active=False),
    ], pos=(0, y), size=(1000, 110))


def claim_panel():
    labels, refs = [], []
    for i, caption in enumerate(["2X", "3X", "5X", "3X", "2X"]):
        labels.append(text("X" + str(i), "x" + str(i), caption, pos=(-360 + 180 * i, 0), size=(160, 90)))
        refs.append("@x" + str(i))
    return element("Claim", None, [hidden_group(), {"type": "ClaimMultiplierView", "fields": {
        "_moveSpeed": 1, "_zRotationMax": 60, "_arrow": "@arrow", "_xTexts": refs,
        "_claimText": "@claimCaption", "_claimMoney": "@claimMoney",
        "_claimButton": "@claimButton", "_noThanksButton": "@noThanks"}}],
        [element("Arrow", "arrow", pos=(0, 110), size=(40, 120))] + labels + [
            text("Caption", "claimCaption", "CLAIM 2X", pos=(0, -150), size=(500, 90)),
            text("Claim Money", "claimMoney", "+0$", pos=(0, -240), size=(500, 90)),
            button("Claim Button", "claimButton", (0, -200), (560, 200), "CLAIM"),
            button("No Thanks", "noThanks", (0, -420), (400, 110), "NO, THANKS"),
        ], pos=(0, -520), size=(1000, 700))


def evaluation_screen():
    """A canvas of its own, so the screen comes and goes with the level."""
    lines = [sale_line(name, 520 - 140 * i) for i, name in enumerate(["Polish", "Color", "Cut", "Ornament"])]
    screen = element("Evaluation", None, [hidden_group(), {"type": "BonusView", "fields": {
        "_plusColor": "#37d67a", "_negColor": "#e0244f",
        "_polish": "@Polish", "_color": "@Color", "_cut": "@Cut", "_ornament": "@Ornament",
        "_total": "@saleTotal", "_moneySource": "@coins"}}],
        lines + [
            text("Total", "saleTotal", "0$", pos=(0, -20), size=(800, 120)),
            element("Coins", "coins", [{"type": "MoneySource", "fields": {
                "MoneyTemplate": {"template": "prefabs/ui/coin.json"}, "Initial": [0.5, 0.45], "Target": [0.85, 0.93]}}]),
            claim_panel(),
        ], size=(1080, 1920))
    return {"name": "Evaluation Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
            "children": [screen]}
