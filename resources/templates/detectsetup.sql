-- The knowledge base as the program first carries it: for each of the five
-- detection categories one table of symptom types, each row holding the
-- type's name, conclusion, causes and advice in the four languages side by
-- side (column suffix 0 Simplified Chinese, 1 Traditional Chinese,
-- 2 English, 3 Korean) and the path of its problem picture. Columns are
-- found by name; their order means nothing. Text limits are in characters;
-- the database refuses a longer text, so a value is never silently cut.
-- Problem pictures are paths relative to the program's data folder with
-- doubled backslashes between their steps; the program reads a backslash
-- as a folder separator and skips the empty step between a doubled pair.

-- Hair follicles.
CREATE TABLE maonang (
    type0    TEXT CHECK (length(type0) <= 255),
    type1    TEXT CHECK (length(type1) <= 255),
    type2    TEXT CHECK (length(type2) <= 255),
    type3    TEXT CHECK (length(type3) <= 255),
    jielun0  TEXT CHECK (length(jielun0) <= 255),
    jielun1  TEXT CHECK (length(jielun1) <= 255),
    jielun2  TEXT CHECK (length(jielun2) <= 255),
    jielun3  TEXT CHECK (length(jielun3) <= 255),
    yuanyin0 TEXT CHECK (length(yuanyin0) <= 255),
    yuanyin1 TEXT CHECK (length(yuanyin1) <= 255),
    yuanyin2 TEXT CHECK (length(yuanyin2) <= 50),
    yuanyin3 TEXT CHECK (length(yuanyin3) <= 255),
    jianyi0  TEXT CHECK (length(jianyi0) <= 255),
    jianyi1  TEXT CHECK (length(jianyi1) <= 255),
    jianyi2  TEXT CHECK (length(jianyi2) <= 255),
    jianyi3  TEXT CHECK (length(jianyi3) <= 255),
    wentitu  TEXT CHECK (length(wentitu) <= 255)
);

-- Scalp toxins.
CREATE TABLE toupidusu (
    type0    TEXT CHECK (length(type0) <= 255),
    type1    TEXT CHECK (length(type1) <= 255),
    type2    TEXT CHECK (length(type2) <= 255),
    type3    TEXT CHECK (length(type3) <= 255),
    jielun0  TEXT CHECK (length(jielun0) <= 255),
    jielun1  TEXT CHECK (length(jielun1) <= 255),
    jielun2  TEXT CHECK (length(jielun2) <= 255),
    jielun3  TEXT CHECK (length(jielun3) <= 255),
    yuanyin0 TEXT CHECK (length(yuanyin0) <= 255),
    yuanyin1 TEXT CHECK (length(yuanyin1) <= 255),
    yuanyin2 TEXT CHECK (length(yuanyin2) <= 50),
    yuanyin3 TEXT CHECK (length(yuanyin3) <= 255),
    jianyi0  TEXT CHECK (length(jianyi0) <= 255),
    jianyi1  TEXT CHECK (length(jianyi1) <= 255),
    jianyi2  TEXT CHECK (length(jianyi2) <= 50),
    jianyi3  TEXT CHECK (length(jianyi3) <= 255),
    wentitu  TEXT CHECK (length(wentitu) <= 255)
);

-- Hair quality.
CREATE TABLE fazhi (
    type0    TEXT CHECK (length(type0) <= 255),
    type1    TEXT CHECK (length(type1) <= 255),
    type2    TEXT CHECK (length(type2) <= 255),
    type3    TEXT CHECK (length(type3) <= 255),
    jielun0  TEXT CHECK (length(jielun0) <= 255),
    jielun1  TEXT CHECK (length(jielun1) <= 255),
    jielun2  TEXT CHECK (length(jielun2) <= 255),
    jielun3  TEXT CHECK (length(jielun3) <= 255),
    yuanyin0 TEXT CHECK (length(yuanyin0) <= 255),
    yuanyin1 TEXT CHECK (length(yuanyin1) <= 255),
    yuanyin2 TEXT CHECK (length(yuanyin2) <= 50),
    yuanyin3 TEXT CHECK (length(yuanyin3) <= 255),
    jianyi0  TEXT CHECK (length(jianyi0) <= 255),
    jianyi1  TEXT CHECK (length(jianyi1) <= 255),
    jianyi2  TEXT CHECK (length(jianyi2) <= 50),
    jianyi3  TEXT CHECK (length(jianyi3) <= 255),
    wentitu  TEXT CHECK (length(wentitu) <= 255)
);

-- Sebaceous glands.
CREATE TABLE pizhixian (
    type0    TEXT CHECK (length(type0) <= 255),
    type1    TEXT CHECK (length(type1) <= 255),
    type2    TEXT CHECK (length(type2) <= 255),
    type3    TEXT CHECK (length(type3) <= 255),
    jielun0  TEXT CHECK (length(jielun0) <= 255),
    jielun1  TEXT CHECK (length(jielun1) <= 255),
    jielun2  TEXT CHECK (length(jielun2) <= 255),
    jielun3  TEXT CHECK (length(jielun3) <= 255),
    yuanyin0 TEXT CHECK (length(yuanyin0) <= 255),
    yuanyin1 TEXT CHECK (length(yuanyin1) <= 255),
    yuanyin2 TEXT CHECK (length(yuanyin2) <= 50),
    yuanyin3 TEXT CHECK (length(yuanyin3) <= 255),
    jianyi0  TEXT CHECK (length(jianyi0) <= 255),
    jianyi1  TEXT CHECK (length(jianyi1) <= 255),
    jianyi2  TEXT CHECK (length(jianyi2) <= 50),
    jianyi3  TEXT CHECK (length(jianyi3) <= 255),
    wentitu  TEXT CHECK (length(wentitu) <= 255)
);

-- Allergic scalp.
CREATE TABLE guominxingtoupi (
    type0    TEXT CHECK (length(type0) <= 255),
    type1    TEXT CHECK (length(type1) <= 255),
    type2    TEXT CHECK (length(type2) <= 255),
    type3    TEXT CHECK (length(type3) <= 255),
    jielun0  TEXT CHECK (length(jielun0) <= 255),
    jielun1  TEXT CHECK (length(jielun1) <= 255),
    jielun2  TEXT CHECK (length(jielun2) <= 255),
    jielun3  TEXT CHECK (length(jielun3) <= 255),
    yuanyin0 TEXT CHECK (length(yuanyin0) <= 255),
    yuanyin1 TEXT CHECK (length(yuanyin1) <= 255),
    yuanyin2 TEXT CHECK (length(yuanyin2) <= 50),
    yuanyin3 TEXT CHECK (length(yuanyin3) <= 255),
    jianyi0  TEXT CHECK (length(jianyi0) <= 255),
    jianyi1  TEXT CHECK (length(jianyi1) <= 255),
    jianyi2  TEXT CHECK (length(jianyi2) <= 50),
    jianyi3  TEXT CHECK (length(jianyi3) <= 255),
    wentitu  TEXT CHECK (length(wentitu) <= 255)
);

INSERT INTO maonang (
    type0, type1, type2, type3,
    jielun0, jielun1, jielun2, jielun3,
    yuanyin0, yuanyin1, yuanyin2, yuanyin3,
    jianyi0, jianyi1, jianyi2, jianyi3,
    wentitu
) VALUES
-- Shrivelled follicle
(
    '毛囊干瘪',
    '毛囊乾癟',
    'Shrivelled follicle',
    '모낭 위축',
    '毛囊口干瘪、萎缩，毛囊得不到足够的营养，头发变细、变软，生长缓慢，容易脱落。',
    '毛囊口乾癟、萎縮，毛囊得不到足夠的營養，頭髮變細、變軟，生長緩慢，容易脫落。',
    'The follicle openings look dry and sunken; the follicles are undernourished, so the hairs grow thin, soft and slowly and fall out easily.',
    '모공이 마르고 움푹 꺼져 있으며 모낭에 영양이 부족해, 모발이 가늘고 힘이 없으며 더디게 자라고 쉽게 빠집니다.',
    '头皮血液循环不良，毛囊得不到足够的营养和水分；长期熬夜、精神紧张、节食或营养不均衡；头皮油脂分泌过少，过度清洁或频繁烫染使头皮干燥。',
    '頭皮血液循環不良，毛囊得不到足夠的營養和水分；長期熬夜、精神緊張、節食或營養不均衡；頭皮油脂分泌過少，過度清潔或頻繁燙染使頭皮乾燥。',
    'Poor blood flow, stress, poor diet, over-washing',
    '두피 혈액순환이 나빠 모낭에 영양과 수분이 부족하고, 잦은 밤샘, 스트레스, 무리한 다이어트나 불균형한 식사, 지나친 세정이나 잦은 펌·염색으로 두피가 건조해진 경우입니다.',
    '选用温和滋润型洗发产品，洗发水温不宜过高；每天按摩头皮5至10分钟，促进血液循环；均衡饮食，多摄入优质蛋白、维生素和微量元素；保证睡眠，减少烫染；可配合专业的头皮营养护理。',
    '選用溫和滋潤型洗髮產品，洗髮水溫不宜過高；每天按摩頭皮5至10分鐘，促進血液循環；均衡飲食，多攝取優質蛋白、維生素和微量元素；保證睡眠，減少燙染；可配合專業的頭皮營養護理。',
    'Use a mild, moisturising shampoo and lukewarm water. Massage the scalp for 5 to 10 minutes a day to bring blood to the follicles, eat enough protein, vitamins and minerals, sleep well, perm and colour less, and try a nourishing scalp treatment.',
    '순하고 보습력 있는 샴푸를 미지근한 물로 사용하고, 하루 5~10분 두피 마사지로 혈액순환을 도와주세요. 단백질·비타민·미네랄을 골고루 섭취하고 충분히 주무시며, 펌과 염색은 줄이고 전문 두피 영양 관리를 받아 보세요.',
    'PreSetting\\image\\Shrivelled follicle.bmp'
),
-- Follicular necrosis
(
    '毛囊坏死',
    '毛囊壞死',
    'Follicular necrosis',
    '모낭 괴사',
    '部分毛囊已失去活性，毛囊口闭合或变成光亮的疤痕样皮肤，局部不再长出头发。',
    '部分毛囊已失去活性，毛囊口閉合或變成光亮的疤痕樣皮膚，局部不再長出頭髮。',
    'Some follicles have lost their life: their openings are closed or have turned into shiny, scar-like skin, and no more hair grows there.',
    '일부 모낭이 기능을 잃어 모공이 닫히거나 반들반들한 흉터처럼 변했고, 그 부위에서는 더 이상 모발이 자라지 않습니다.',
    '长期严重的毛囊炎症或反复感染未及时处理；脂溢性脱发、雄激素性脱发发展到后期，毛囊长期萎缩；头皮外伤、烧伤或化学药剂灼伤。',
    '長期嚴重的毛囊炎症或反覆感染未及時處理；脂漏性脫髮、雄激素性脫髮發展到後期，毛囊長期萎縮；頭皮外傷、燒傷或化學藥劑灼傷。',
    'Long inflammation, late-stage hair loss, injury',
    '심한 모낭염이나 반복되는 감염을 제때 치료하지 않았거나, 지루성·안드로겐성 탈모가 오래 진행되어 모낭이 계속 위축된 경우, 또는 두피의 상처·화상·화학 약품에 의한 손상이 원인입니다.',
    '已坏死的毛囊无法通过护理恢复，应尽早到专业医疗机构就诊，必要时考虑植发；对周围仍有活性的毛囊要及时消炎、疏通和滋养，防止坏死范围扩大。',
    '已壞死的毛囊無法透過護理恢復，應盡早到專業醫療機構就診，必要時考慮植髮；對周圍仍有活性的毛囊要及時消炎、疏通和滋養，防止壞死範圍擴大。',
    'Follicles that have died cannot be revived by care. See a doctor early and ask about a hair transplant if needed; calm, cleanse and nourish the follicles around them that are still alive, so that the bare area does not grow.',
    '괴사한 모낭은 관리로 되살릴 수 없으므로 빨리 전문 의료기관에서 진료를 받고, 필요하면 모발 이식을 고려하세요. 주변의 살아 있는 모낭은 염증을 가라앉히고 깨끗이 하며 영양을 공급해 범위가 넓어지지 않도록 하세요.',
    'PreSetting\\image\\Follicular necrosis.bmp'
),
-- Follicular keratinization
(
    '毛囊角化',
    '毛囊角化',
    'Follicular keratinization',
    '모낭 각질화',
    '毛囊口周围堆积白色或淡黄色的角质，毛孔变小、被角质包裹，头发生长受阻，发丝变细。',
    '毛囊口周圍堆積白色或淡黃色的角質，毛孔變小、被角質包裹，頭髮生長受阻，髮絲變細。',
    'White or yellowish keratin builds up round the follicle openings; the pores narrow, which hinders hair growth and makes the hairs thinner.',
    '모공 주변에 하얗거나 누르스름한 각질이 쌓여 모공이 좁아지고, 모발 성장이 방해를 받아 머리카락이 가늘어집니다.',
    '头皮新陈代谢紊乱，老化角质不能正常脱落；清洁不彻底，洗发产品残留；头皮干燥缺水；长期使用刺激性强的洗护产品。',
    '頭皮新陳代謝紊亂，老化角質不能正常脫落；清潔不徹底，洗髮產品殘留；頭皮乾燥缺水；長期使用刺激性強的洗護產品。',
    'Slow scalp renewal, product residue, dryness',
    '두피의 신진대사가 흐트러져 묵은 각질이 제때 떨어지지 않거나, 세정이 부족해 샴푸 잔여물이 남고, 두피가 건조하거나 자극이 강한 제품을 오래 쓴 경우입니다.',
    '每周做一至两次头皮深层清洁或去角质护理，洗发后彻底冲净；选用温和、无刺激的洗护产品，并注意头皮补水保湿；多吃富含维生素A的食物，帮助角质正常更新。',
    '每週做一至兩次頭皮深層清潔或去角質護理，洗髮後徹底沖淨；選用溫和、無刺激的洗護產品，並注意頭皮補水保濕；多吃富含維生素A的食物，幫助角質正常更新。',
    'Give the scalp a deep cleanse or gentle exfoliation once or twice a week and rinse thoroughly after every wash. Choose mild products, keep the scalp moisturised, and eat foods rich in vitamin A to keep the skin''s renewal regular.',
    '주 1~2회 두피 딥 클렌징이나 각질 관리를 하고, 샴푸 후에는 깨끗이 헹구세요. 순하고 자극 없는 제품을 쓰고 두피 보습에 신경 쓰며, 비타민 A가 풍부한 음식으로 각질이 정상적으로 교체되도록 도와주세요.',
    'PreSetting\\image\\Follicular keratinization.bmp'
),
-- Hair follicle inflammation
(
    '毛囊炎症',
    '毛囊炎症',
    'Hair follicle inflammation',
    '모낭 염증',
    '毛囊口周围发红、肿胀，可见小红丘疹或脓疱，常伴有瘙痒或疼痛感。',
    '毛囊口周圍發紅、腫脹，可見小紅丘疹或膿皰，常伴有搔癢或疼痛感。',
    'The skin round the follicle openings is red and swollen, with small red bumps or pustules, and often itches or hurts.',
    '모공 주변이 붉게 붓고 작은 붉은 뾰루지나 고름이 보이며, 가렵거나 따끔거리는 경우가 많습니다.',
    '头皮油脂分泌过多，毛孔堵塞后细菌或真菌大量繁殖；搔抓、刮伤使头皮破损感染；经常熬夜、饮食辛辣油腻，身体抵抗力下降。',
    '頭皮油脂分泌過多，毛孔堵塞後細菌或真菌大量繁殖；搔抓、刮傷使頭皮破損感染；經常熬夜、飲食辛辣油膩，身體抵抗力下降。',
    'Germs in oily blocked pores, scratching, fatigue',
    '피지가 과다하게 분비되어 모공이 막히면서 세균이나 진균이 번식하거나, 긁거나 상처가 나서 감염된 경우, 잦은 밤샘이나 맵고 기름진 음식으로 면역력이 떨어진 경우입니다.',
    '保持头皮清洁干爽，选用温和控油、有舒缓抑菌作用的洗发产品；不要抓挠或挤压患处；少吃辛辣油腻食物，规律作息；炎症明显或反复发作时请到皮肤科就诊。',
    '保持頭皮清潔乾爽，選用溫和控油、有舒緩抑菌作用的洗髮產品；不要抓撓或擠壓患處；少吃辛辣油膩食物，規律作息；發炎明顯或反覆發作時請到皮膚科就診。',
    'Keep the scalp clean and dry with a mild, oil-balancing, soothing shampoo. Do not scratch or squeeze the spots, eat less spicy and greasy food and keep regular hours. See a dermatologist if the inflammation is marked or keeps coming back.',
    '피지 조절과 진정 효과가 있는 순한 샴푸로 두피를 깨끗하고 건조하게 유지하세요. 환부를 긁거나 짜지 말고, 맵고 기름진 음식을 줄이며 규칙적으로 생활하세요. 염증이 심하거나 자주 재발하면 피부과 진료를 받으세요.',
    'PreSetting\\image\\Hair follicle inflammation.bmp'
),
-- Obvious follicle blockage
(
    '毛囊堵塞严重',
    '毛囊堵塞嚴重',
    'Obvious follicle blockage',
    '심한 모낭 막힘',
    '大量油脂、角质和污垢堵塞在毛囊口，形成黄白色的油脂栓，头发生长空间受到压迫，容易变细、脱落。',
    '大量油脂、角質和污垢堵塞在毛囊口，形成黃白色的油脂栓，頭髮生長空間受到壓迫，容易變細、脫落。',
    'Sebum, dead skin and dirt plug many follicle openings as yellowish-white plugs; the hairs are crowded, turn thin and fall out easily.',
    '피지, 각질, 노폐물이 모공을 막아 누르스름한 피지 덩어리가 생겼고, 모발이 자랄 공간이 눌려 가늘어지고 쉽게 빠집니다.',
    '皮脂分泌旺盛而清洁不足；洗发次数过少或冲洗不净，造型产品残留；饮食油腻、嗜甜，作息不规律，内分泌失调。',
    '皮脂分泌旺盛而清潔不足；洗髮次數過少或沖洗不淨，造型產品殘留；飲食油膩、嗜甜，作息不規律，內分泌失調。',
    'Much sebum, too little cleansing, product residue',
    '피지 분비는 왕성한데 세정이 부족하거나, 머리를 너무 드물게 감거나 덜 헹궈 스타일링 제품이 남은 경우, 기름지고 단 음식과 불규칙한 생활로 호르몬 균형이 깨진 경우입니다.',
    '定期做专业的头皮深层清洁，疏通毛孔；油性头皮宜每天或隔天洗发，并彻底冲净洗发水和造型产品；饮食清淡，少吃甜食和油炸食品，保证充足睡眠。',
    '定期做專業的頭皮深層清潔，疏通毛孔；油性頭皮宜每天或隔天洗髮，並徹底沖淨洗髮精和造型產品；飲食清淡，少吃甜食和油炸食品，保證充足睡眠。',
    'Have the pores cleared by a professional deep scalp cleanse at regular intervals. Wash an oily scalp daily or every other day and rinse out shampoo and styling products completely; eat light food with less sugar and fried food, and sleep enough.',
    '정기적으로 전문 두피 딥 클렌징을 받아 모공을 열어 주세요. 지성 두피는 매일 또는 이틀에 한 번 감고 샴푸와 스타일링 제품을 깨끗이 헹구세요. 담백하게 드시고 단 음식과 튀긴 음식을 줄이며 충분히 주무세요.',
    'PreSetting\\image\\Obvious follicle blockage.bmp'
),
-- Normal hair follicle
(
    '毛囊正常',
    '毛囊正常',
    'Normal hair follicle',
    '정상 모낭',
    '毛囊口清洁通畅，大小均匀，每个毛囊长出2至3根粗细一致、有光泽的头发。',
    '毛囊口清潔通暢，大小均勻，每個毛囊長出2至3根粗細一致、有光澤的頭髮。',
    'The follicle openings are clean, open and even in size; each follicle grows two or three glossy hairs of even thickness.',
    '모공이 깨끗하고 막힘이 없으며 크기가 고르고, 모공 하나에서 굵기가 고르고 윤기 있는 모발이 2~3가닥씩 자랍니다.',
    '头皮清洁得当，血液循环和营养供应良好，作息规律，身体状况良好。',
    '頭皮清潔得當，血液循環和營養供應良好，作息規律，身體狀況良好。',
    'Good care, good circulation and a healthy life',
    '두피를 알맞게 세정하고 혈액순환과 영양 공급이 원활하며, 생활이 규칙적이고 건강 상태가 좋기 때문입니다.',
    '保持现在的护理习惯：选用适合自己头皮的洗发产品，定期按摩头皮，均衡饮食，规律作息；建议每三至六个月做一次头皮检测。',
    '保持現在的護理習慣：選用適合自己頭皮的洗髮產品，定期按摩頭皮，均衡飲食，規律作息；建議每三至六個月做一次頭皮檢測。',
    'Keep up your present care: a shampoo that suits your scalp, regular scalp massage, a balanced diet and regular hours. A scalp check every three to six months is recommended.',
    '지금의 관리 습관을 유지하세요. 두피에 맞는 샴푸, 규칙적인 두피 마사지, 균형 잡힌 식사와 규칙적인 생활이 좋으며, 3~6개월마다 두피 검사를 받아 보시기를 권합니다.',
    'PreSetting\\image\\Normal hair follicle.bmp'
);

INSERT INTO toupidusu (
    type0, type1, type2, type3,
    jielun0, jielun1, jielun2, jielun3,
    yuanyin0, yuanyin1, yuanyin2, yuanyin3,
    jianyi0, jianyi1, jianyi2, jianyi3,
    wentitu
) VALUES
-- Normal scalp
(
    '正常头皮',
    '正常頭皮',
    'Normal scalp',
    '정상 두피',
    '头皮呈淡青白色，干净透亮，没有头皮屑和红肿，毛孔清晰。',
    '頭皮呈淡青白色，乾淨透亮，沒有頭皮屑和紅腫，毛孔清晰。',
    'The scalp is a clear bluish white, clean and translucent, with open pores and no flakes or redness.',
    '두피가 맑은 청백색으로 깨끗하고 투명하며, 비듬이나 붉은 기가 없고 모공이 선명합니다.',
    '头皮新陈代谢正常，清洁适度，油脂与水分保持平衡。',
    '頭皮新陳代謝正常，清潔適度，油脂與水分保持平衡。',
    'Normal renewal; oil and moisture in balance',
    '두피의 신진대사가 정상이고 세정이 적당하며 유분과 수분이 균형을 이루고 있습니다.',
    '继续保持良好的清洁和作息习惯，选用温和的洗发产品，注意防晒，避免过度烫染。',
    '繼續保持良好的清潔和作息習慣，選用溫和的洗髮產品，注意防曬，避免過度燙染。',
    'Keep your routine; shield it from sun and dyes',
    '지금처럼 세정과 생활 습관을 잘 유지하시고, 순한 샴푸를 쓰며 자외선을 피하고 지나친 펌·염색은 삼가세요.',
    'PreSetting\\image\\Normal scalp.bmp'
),
-- Minor dandruff
(
    '轻微头皮屑',
    '輕微頭皮屑',
    'Minor dandruff',
    '가벼운 비듬',
    '头皮表面有少量细小的白色皮屑，局部轻微发痒，毛孔基本通畅。',
    '頭皮表面有少量細小的白色皮屑，局部輕微發癢，毛孔基本通暢。',
    'A few fine white flakes lie on the scalp, with slight itching here and there; the pores are mostly open.',
    '두피 표면에 작고 하얀 비듬이 조금 있고 부분적으로 약간 가려우나, 모공은 대체로 막혀 있지 않습니다.',
    '头皮角质更新加快，马拉色菌轻度增多；洗发方法不当或洗发水残留；季节变化、头皮干燥；疲劳和精神压力。',
    '頭皮角質更新加快，馬拉色菌輕度增多；洗髮方法不當或洗髮精殘留；季節變化、頭皮乾燥；疲勞和精神壓力。',
    'Fast skin renewal, yeast, dryness, fatigue',
    '두피 각질의 교체가 빨라지고 말라세지아 효모균이 조금 늘어난 상태로, 잘못된 샴푸 습관이나 잔여물, 계절 변화로 인한 건조, 피로와 스트레스가 원인입니다.',
    '选用含去屑成分的温和洗发水，洗发时用指腹按摩，彻底冲净；不要用指甲抓挠头皮；少吃辛辣油腻食物，保证充足睡眠。',
    '選用含去屑成分的溫和洗髮精，洗髮時用指腹按摩，徹底沖淨；不要用指甲抓撓頭皮；少吃辛辣油膩食物，保證充足睡眠。',
    'Use a mild anti-dandruff shampoo; rinse well',
    '비듬 완화 성분이 든 순한 샴푸를 쓰고 손가락 끝으로 마사지하며 깨끗이 헹구세요. 손톱으로 긁지 말고, 맵고 기름진 음식을 줄이며 충분히 주무세요.',
    'PreSetting\\image\\Minor dandruff.bmp'
),
-- Scalp eczema
(
    '头皮湿疹',
    '頭皮濕疹',
    'Scalp eczema',
    '두피 습진',
    '头皮局部发红，有成片的红斑和丘疹，可见渗出、结痂或较厚的油腻性鳞屑，瘙痒明显。',
    '頭皮局部發紅，有成片的紅斑和丘疹，可見滲出、結痂或較厚的油膩性鱗屑，搔癢明顯。',
    'Patches of the scalp are red with bumps, oozing or crusts and thick greasy scales, and they itch markedly.',
    '두피 일부가 붉게 변해 붉은 반점과 구진이 있고, 진물이나 딱지, 두껍고 기름진 각질이 보이며 가려움이 심합니다.',
    '过敏体质或皮肤屏障受损；对洗护产品、染发剂等过敏；皮脂分泌旺盛、真菌感染；精神紧张、作息紊乱、饮食刺激。',
    '過敏體質或皮膚屏障受損；對洗護產品、染髮劑等過敏；皮脂分泌旺盛、真菌感染；精神緊張、作息紊亂、飲食刺激。',
    'Allergy, weak skin barrier, yeast and stress',
    '알레르기 체질이거나 피부 장벽이 손상된 경우, 샴푸나 염색약 등에 대한 알레르기, 왕성한 피지 분비와 진균 감염, 스트레스와 불규칙한 생활, 자극적인 음식이 원인입니다.',
    '暂停烫染和刺激性洗护产品，用温水和温和的洗发水洗头；不要抓挠；饮食清淡，忌辛辣、海鲜和酒；症状明显时请尽快到皮肤科就诊。',
    '暫停燙染和刺激性洗護產品，用溫水和溫和的洗髮精洗頭；不要抓撓；飲食清淡，忌辛辣、海鮮和酒；症狀明顯時請盡快到皮膚科就診。',
    'See a dermatologist; stop dyes; use mild shampoo',
    '펌, 염색과 자극적인 제품은 중단하고 미지근한 물과 순한 샴푸로 감으세요. 긁지 말고 맵고 자극적인 음식, 해산물, 술을 피하세요. 증상이 뚜렷하면 빨리 피부과 진료를 받으세요.',
    'PreSetting\\image\\Scalp eczema.bmp'
);

INSERT INTO fazhi (
    type0, type1, type2, type3,
    jielun0, jielun1, jielun2, jielun3,
    yuanyin0, yuanyin1, yuanyin2, yuanyin3,
    jianyi0, jianyi1, jianyi2, jianyi3,
    wentitu
) VALUES
-- Normal hair
(
    '正常毛发',
    '正常毛髮',
    'Normal hair',
    '정상 모발',
    '发丝粗细均匀，表面毛鳞片排列整齐、紧密，光泽好，富有弹性。',
    '髮絲粗細均勻，表面毛鱗片排列整齊、緊密，光澤好，富有彈性。',
    'The hairs are even in thickness, their cuticle scales lie flat and tight, and they are glossy and elastic.',
    '모발 굵기가 고르고 표면의 큐티클이 가지런하고 촘촘하며, 윤기와 탄력이 좋습니다.',
    '毛鳞片完整，发丝内部水分和蛋白质充足，日常护理得当。',
    '毛鱗片完整，髮絲內部水分和蛋白質充足，日常護理得當。',
    'Intact cuticle, enough moisture and protein',
    '큐티클이 온전하고 모발 속 수분과 단백질이 충분하며, 평소 관리가 알맞기 때문입니다.',
    '保持现有的护发习惯，洗发后使用护发素，吹发时温度不要过高，注意防晒。',
    '保持現有的護髮習慣，洗髮後使用潤髮乳，吹髮時溫度不要過高，注意防曬。',
    'Keep conditioning; dry on low heat; avoid sun',
    '지금의 관리 습관을 유지하고 샴푸 후 컨디셔너를 사용하며, 드라이는 너무 뜨겁지 않게 하고 자외선을 피하세요.',
    'PreSetting\\image\\Normal hair.bmp'
),
-- Damaged hair pulp
(
    '发髓受损',
    '髮髓受損',
    'Damaged hair pulp',
    '모수질 손상',
    '发丝中心的髓质层出现空洞、断续，发丝失去韧性，容易干燥、分叉，颜色暗淡。',
    '髮絲中心的髓質層出現空洞、斷續，髮絲失去韌性，容易乾燥、分岔，顏色暗淡。',
    'The medulla at the centre of the hair is hollow or broken; the hair has lost its strength, dries out and splits easily, and looks dull.',
    '모발 중심의 모수질에 빈 곳이 생기거나 끊겨 있어, 모발이 탄력을 잃고 쉽게 건조해지고 갈라지며 윤기가 없습니다.',
    '频繁烫发、染发、漂发，化学药剂进入发丝内部，破坏蛋白质结构；长期高温吹烫；营养不良。',
    '頻繁燙髮、染髮、漂髮，化學藥劑進入髮絲內部，破壞蛋白質結構；長期高溫吹燙；營養不良。',
    'Perms, dyes, bleach and heat harm the core',
    '잦은 펌, 염색, 탈색으로 화학 약품이 모발 속까지 들어가 단백질 구조를 망가뜨렸거나, 오랜 고열 드라이·아이론, 영양 부족이 원인입니다.',
    '减少烫染和漂发，两次之间至少间隔三个月；定期做修复护理，补充角蛋白和水分；吹发时使用低温档；多吃富含蛋白质的食物。',
    '減少燙染和漂髮，兩次之間至少間隔三個月；定期做修護護理，補充角蛋白和水分；吹髮時使用低溫檔；多吃富含蛋白質的食物。',
    'Fewer perms and dyes; regular repair treatment',
    '펌·염색·탈색은 줄이고 적어도 3개월 간격을 두세요. 정기적으로 케라틴과 수분을 채우는 클리닉을 받고, 드라이는 낮은 온도로 하며 단백질이 풍부한 음식을 드세요.',
    'PreSetting\\image\\Damaged hair pulp.bmp'
),
-- External hair injury
(
    '毛发外力损伤',
    '毛髮外力損傷',
    'External hair injury',
    '외부 손상 모발',
    '发丝表面毛鳞片翘起、缺损，局部有刮痕或压扁的痕迹，发丝粗糙，容易打结。',
    '髮絲表面毛鱗片翹起、缺損，局部有刮痕或壓扁的痕跡，髮絲粗糙，容易打結。',
    'The cuticle scales are lifted or missing, with scrapes or flattened spots; the hair feels rough and tangles easily.',
    '모발 표면의 큐티클이 들뜨거나 떨어져 나갔고 긁히거나 눌린 자국이 있어, 모발이 거칠고 쉽게 엉킵니다.',
    '用力梳头，湿发时粗暴拉扯或用毛巾用力揉搓；经常扎紧发辫；使用劣质梳子或高温夹板；日晒、海水和泳池氯水。',
    '用力梳頭，濕髮時粗暴拉扯或用毛巾用力搓揉；經常綁緊髮辮；使用劣質梳子或高溫離子夾；日曬、海水和泳池氯水。',
    'Rough combing, tight ties, heat, sun, chlorine',
    '세게 빗질하거나 젖은 머리를 거칠게 잡아당기고 수건으로 세게 문지른 경우, 머리를 자주 꽉 묶거나 질 낮은 빗·고열 아이론을 쓴 경우, 햇빛, 바닷물, 수영장의 염소가 원인입니다.',
    '使用宽齿梳，从发梢开始轻轻梳理；湿发时不要用力拉扯，用毛巾轻压吸干；避免长时间紧扎头发；少用高温造型工具，游泳时戴泳帽，外出注意防晒。',
    '使用寬齒梳，從髮梢開始輕輕梳理；濕髮時不要用力拉扯，用毛巾輕壓吸乾；避免長時間緊綁頭髮；少用高溫造型工具，游泳時戴泳帽，外出注意防曬。',
    'Comb gently with a wide comb; use less heat',
    '굵은 빗으로 머리끝부터 살살 빗고, 젖은 머리는 잡아당기지 말고 수건으로 눌러 물기를 닦으세요. 머리를 오래 꽉 묶지 말고 고열 기구 사용을 줄이며, 수영할 때는 수영모를 쓰고 외출 시 자외선을 피하세요.',
    'PreSetting\\image\\External hair injury.bmp'
),
-- Dry hair
(
    '毛发干枯',
    '毛髮乾枯',
    'Dry hair',
    '건조한 모발',
    '发丝缺乏水分和油脂，表面粗糙、没有光泽，发梢发黄、分叉，容易毛躁。',
    '髮絲缺乏水分和油脂，表面粗糙、沒有光澤，髮梢發黃、分岔，容易毛躁。',
    'The hair lacks moisture and oil; it is rough and dull, with yellowish, split ends, and frizzes easily.',
    '모발에 수분과 유분이 부족해 표면이 거칠고 윤기가 없으며, 모발 끝이 누렇게 갈라지고 쉽게 부스스해집니다.',
    '头皮油脂分泌不足；洗发过勤或使用碱性过强的洗发水；烫染、吹风过热；空气干燥、日晒；饮水和营养不足。',
    '頭皮油脂分泌不足；洗髮過勤或使用鹼性過強的洗髮精；燙染、吹風過熱；空氣乾燥、日曬；飲水和營養不足。',
    'Little oil, over-washing, heat, sun, dry air',
    '두피의 유분 분비가 부족하거나 머리를 너무 자주 감거나 알칼리성이 강한 샴푸를 쓴 경우, 펌·염색과 뜨거운 드라이, 건조한 공기와 햇빛, 수분과 영양 부족이 원인입니다.',
    '选用滋润型洗发水，每次洗发后使用护发素，每周做一次深层滋养发膜；减少吹烫，发梢可涂少量护发精油；多喝水，多吃坚果、鱼类等富含优质脂肪的食物。',
    '選用滋潤型洗髮精，每次洗髮後使用潤髮乳，每週做一次深層滋養髮膜；減少吹燙，髮梢可塗少量護髮油；多喝水，多吃堅果、魚類等富含優質脂肪的食物。',
    'Moisturise: conditioner and a weekly hair mask',
    '보습 샴푸를 쓰고 샴푸 후마다 컨디셔너를, 일주일에 한 번은 영양 헤어팩을 해 주세요. 드라이와 펌을 줄이고 모발 끝에 헤어 오일을 조금 바르며, 물을 충분히 마시고 견과류, 생선 같은 좋은 지방을 드세요.',
    'PreSetting\\image\\Dry hair.bmp'
),
-- Hair break
(
    '毛发断裂',
    '毛髮斷裂',
    'Hair break',
    '모발 끊어짐',
    '发丝中段或末端出现断裂、纵向开裂或结节，梳理时容易折断，头发留不长。',
    '髮絲中段或末端出現斷裂、縱向裂開或結節，梳理時容易折斷，頭髮留不長。',
    'The hairs break, split lengthwise or form knots along the shaft or at the ends; they snap when combed, so the hair does not grow long.',
    '모발 중간이나 끝이 끊어지거나 세로로 갈라지고 마디가 생겨, 빗질할 때 쉽게 끊어지고 머리가 길게 자라지 않습니다.',
    '毛鳞片和皮质层严重受损；过度烫染、漂发；高温造型和粗暴梳理；营养不良，蛋白质和铁摄入不足。',
    '毛鱗片和皮質層嚴重受損；過度燙染、漂髮；高溫造型和粗暴梳理；營養不良，蛋白質和鐵攝取不足。',
    'Damaged cortex: bleach, heat, rough care, diet',
    '큐티클과 모피질이 심하게 손상된 상태로, 지나친 펌·염색·탈색, 고열 스타일링과 거친 빗질, 단백질과 철분이 부족한 영양 상태가 원인입니다.',
    '剪掉已断裂、分叉的发梢；暂停烫染，减少高温造型；使用修复型护发产品，补充蛋白质；均衡饮食，多吃瘦肉、蛋类和深绿色蔬菜。',
    '剪掉已斷裂、分岔的髮梢；暫停燙染，減少高溫造型；使用修護型護髮產品，補充蛋白質；均衡飲食，多吃瘦肉、蛋類和深綠色蔬菜。',
    'Trim broken ends; pause dyes; use repair care',
    '끊어지고 갈라진 모발 끝은 잘라 내고, 펌·염색은 잠시 쉬며 고열 스타일링을 줄이세요. 단백질을 채워 주는 손상 모발용 제품을 쓰고, 살코기, 달걀, 녹색 채소로 골고루 영양을 섭취하세요.',
    'PreSetting\\image\\Hair break.bmp'
);
-- A row with nothing in it: no language shows it.
INSERT INTO fazhi DEFAULT VALUES;

INSERT INTO pizhixian (
    type0, type1, type2, type3,
    jielun0, jielun1, jielun2, jielun3,
    yuanyin0, yuanyin1, yuanyin2, yuanyin3,
    jianyi0, jianyi1, jianyi2, jianyi3,
    wentitu
) VALUES
-- Normal scalp
(
    '正常头皮',
    '正常頭皮',
    'Normal scalp',
    '정상 두피',
    '皮脂分泌适中，头皮表面有一层薄而均匀的皮脂膜，不油不干，毛孔清晰。',
    '皮脂分泌適中，頭皮表面有一層薄而均勻的皮脂膜，不油不乾，毛孔清晰。',
    'The glands make a moderate amount of sebum: a thin, even film covers the scalp, neither oily nor dry, and the pores are clear.',
    '피지 분비가 적당해 두피 표면에 얇고 고른 피지막이 있으며, 기름지지도 건조하지도 않고 모공이 선명합니다.',
    '皮脂腺功能正常，内分泌平衡，清洁习惯良好。',
    '皮脂腺功能正常，內分泌平衡，清潔習慣良好。',
    'Normal glands, balanced hormones, good cleansing',
    '피지선의 기능이 정상이고 호르몬 균형이 잡혀 있으며 세정 습관이 좋기 때문입니다.',
    '保持现有的洗护频率，选用温和的洗发产品，饮食均衡，作息规律。',
    '保持現有的洗護頻率，選用溫和的洗髮產品，飲食均衡，作息規律。',
    'Keep your washing routine and a balanced diet',
    '지금의 샴푸 횟수를 유지하고 순한 제품을 쓰며, 균형 잡힌 식사와 규칙적인 생활을 하세요.',
    'PreSetting\\image\\Normal scalp.bmp'
),
-- Dry scalp
(
    '头皮干燥',
    '頭皮乾燥',
    'Dry scalp',
    '건조한 두피',
    '皮脂分泌不足，头皮缺乏油脂保护，表面干涩、紧绷，可见细小的干性皮屑，容易发痒。',
    '皮脂分泌不足，頭皮缺乏油脂保護，表面乾澀、緊繃，可見細小的乾性皮屑，容易發癢。',
    'Too little sebum: the scalp lacks its protective oil film, feels tight and rough, sheds fine dry flakes and itches easily.',
    '피지 분비가 부족해 두피를 보호하는 유분막이 없고, 표면이 거칠고 당기며 작은 마른 비듬이 보이고 쉽게 가렵습니다.',
    '皮脂腺分泌功能较弱；洗发过勤、水温过高或使用强力去油的洗发水；空气干燥、季节变化；饮水不足，缺乏必需脂肪酸。',
    '皮脂腺分泌功能較弱；洗髮過勤、水溫過高或使用強力去油的洗髮精；空氣乾燥、季節變化；飲水不足，缺乏必需脂肪酸。',
    'Weak glands, hot water, harsh shampoo, dry air',
    '피지선의 분비 기능이 약하거나, 너무 자주 또는 뜨거운 물로 감거나 세정력이 강한 샴푸를 쓴 경우, 건조한 공기와 계절 변화, 수분과 필수 지방산 부족이 원인입니다.',
    '适当减少洗发次数，用温水洗头；选用滋润保湿型洗发产品，可使用头皮保湿精华；多喝水，多吃坚果、深海鱼等富含必需脂肪酸的食物。',
    '適當減少洗髮次數，用溫水洗頭；選用滋潤保濕型洗髮產品，可使用頭皮保濕精華；多喝水，多吃堅果、深海魚等富含必需脂肪酸的食物。',
    'Wash less often, lukewarm; moisturise the scalp',
    '샴푸 횟수를 조금 줄이고 미지근한 물로 감으세요. 보습 샴푸와 두피 보습 에센스를 쓰고, 물을 충분히 마시며 견과류, 등푸른 생선처럼 필수 지방산이 풍부한 음식을 드세요.',
    'PreSetting\\image\\Dry scalp.bmp'
),
-- Much fat
(
    '油脂过高',
    '油脂過高',
    'Much fat',
    '과다 피지',
    '皮脂腺分泌旺盛，头皮表面油光明显，毛孔周围有油脂堆积，头发洗后不久就变得油腻、扁塌。',
    '皮脂腺分泌旺盛，頭皮表面油光明顯，毛孔周圍有油脂堆積，頭髮洗後不久就變得油膩、扁塌。',
    'The glands are overactive: the scalp is visibly shiny, sebum collects round the pores, and the hair turns greasy and flat soon after washing.',
    '피지선의 분비가 왕성해 두피가 눈에 띄게 번들거리고 모공 주변에 피지가 쌓이며, 머리를 감은 지 얼마 안 되어 기름지고 납작해집니다.',
    '雄激素水平偏高或内分泌失调；饮食油腻、嗜甜、饮酒；熬夜和精神压力；洗发过度反而刺激皮脂分泌。',
    '雄激素水平偏高或內分泌失調；飲食油膩、嗜甜、飲酒；熬夜和精神壓力；洗髮過度反而刺激皮脂分泌。',
    'Hormones, rich food, late nights, stress',
    '남성호르몬 수치가 높거나 호르몬 균형이 깨진 경우, 기름지고 단 음식과 음주, 밤샘과 스트레스, 지나친 샴푸가 오히려 피지 분비를 자극한 경우입니다.',
    '选用控油平衡型洗发产品，每天或隔天洗发一次，彻底冲净，水温不宜过高；少吃油炸食品和甜食，少喝酒；早睡早起，放松心情；可定期做控油头皮护理。',
    '選用控油平衡型洗髮產品，每天或隔天洗髮一次，徹底沖淨，水溫不宜過高；少吃油炸食品和甜食，少喝酒；早睡早起，放鬆心情；可定期做控油頭皮護理。',
    'Oil-control shampoo daily; less fat and sugar',
    '피지 조절 샴푸로 매일 또는 이틀에 한 번 감고 깨끗이 헹구되, 물은 너무 뜨겁지 않게 하세요. 튀긴 음식, 단 음식과 술을 줄이고 일찍 자고 일찍 일어나며, 정기적으로 피지 조절 두피 관리를 받으세요.',
    'PreSetting\\image\\Much fat.bmp'
),
-- Oily hair follicle
(
    '油性毛囊',
    '油性毛囊',
    'Oily hair follicle',
    '지성 모낭',
    '毛囊口被油脂包裹，周围发黄、油亮，皮脂渗入毛囊使发根软弱，头发容易脱落。',
    '毛囊口被油脂包裹，周圍發黃、油亮，皮脂滲入毛囊使髮根軟弱，頭髮容易脫落。',
    'The follicle openings are coated in sebum and look yellow and shiny; oil seeping into the follicles weakens the roots, so hairs fall easily.',
    '모공이 피지로 덮여 누렇고 번들거리며, 피지가 모낭 속으로 스며들어 모근이 약해지고 머리카락이 쉽게 빠집니다.',
    '皮脂分泌过多且长期清洁不彻底，油脂氧化后刺激毛囊；内分泌失调；饮食油腻、作息不规律。',
    '皮脂分泌過多且長期清潔不徹底，油脂氧化後刺激毛囊；內分泌失調；飲食油膩、作息不規律。',
    'Lasting excess oil and poor cleansing',
    '피지가 많이 나오는데 오랫동안 충분히 씻어 내지 못해 산화된 피지가 모낭을 자극한 경우, 호르몬 불균형, 기름진 음식과 불규칙한 생활이 원인입니다.',
    '定期做头皮深层清洁，清除毛囊内的油脂；选用控油洗发水，洗发时按摩头皮；饮食清淡，多吃蔬菜水果；保证睡眠，避免熬夜。',
    '定期做頭皮深層清潔，清除毛囊內的油脂；選用控油洗髮精，洗髮時按摩頭皮；飲食清淡，多吃蔬菜水果；保證睡眠，避免熬夜。',
    'Deep-cleanse the follicles; eat light food',
    '정기적으로 두피 딥 클렌징으로 모낭 속 피지를 없애고, 피지 조절 샴푸로 감으며 두피를 마사지하세요. 담백한 음식과 채소, 과일을 드시고 밤샘을 피하며 충분히 주무세요.',
    'PreSetting\\image\\Oily hair follicle.bmp'
);

INSERT INTO guominxingtoupi (
    type0, type1, type2, type3,
    jielun0, jielun1, jielun2, jielun3,
    yuanyin0, yuanyin1, yuanyin2, yuanyin3,
    jianyi0, jianyi1, jianyi2, jianyi3,
    wentitu
) VALUES
-- Normal scalp
(
    '正常头皮',
    '正常頭皮',
    'Normal scalp',
    '정상 두피',
    '头皮颜色均匀，呈淡青白色，没有红斑和血丝，也没有刺痛、瘙痒等不适。',
    '頭皮顏色均勻，呈淡青白色，沒有紅斑和血絲，也沒有刺痛、搔癢等不適。',
    'The scalp is an even, pale bluish white, without red patches or visible small vessels, and there is no stinging or itching.',
    '두피 색이 고른 청백색이며 붉은 반점이나 실핏줄이 없고, 따끔거림이나 가려움 같은 불편함이 없습니다.',
    '头皮屏障完整，对日常洗护产品耐受良好。',
    '頭皮屏障完整，對日常洗護產品耐受良好。',
    'An intact barrier that tolerates your products',
    '두피 장벽이 온전하고 평소 쓰는 샴푸와 관리 제품에 잘 견디기 때문입니다.',
    '继续使用温和、适合自己的洗护产品；尝试新产品或染发前，先做皮肤测试。',
    '繼續使用溫和、適合自己的洗護產品；嘗試新產品或染髮前，先做皮膚測試。',
    'Patch-test new products and dyes before use',
    '지금처럼 순하고 잘 맞는 제품을 쓰시고, 새 제품이나 염색약은 사용 전에 피부 테스트를 해 보세요.',
    'PreSetting\\image\\Normal scalp.bmp'
),
-- Sensitive scalp
(
    '敏感头皮',
    '敏感頭皮',
    'Sensitive scalp',
    '민감성 두피',
    '头皮较薄，呈淡红色，可见细小血丝，遇到冷热、洗护产品或日晒时容易刺痛、发痒。',
    '頭皮較薄，呈淡紅色，可見細小血絲，遇到冷熱、洗護產品或日曬時容易刺痛、發癢。',
    'The scalp is thin and pinkish with fine visible vessels; it stings or itches easily with heat, cold, hair products or sun.',
    '두피가 얇고 분홍빛을 띠며 가는 실핏줄이 보이고, 더위와 추위, 샴푸나 관리 제품, 햇빛에 쉽게 따끔거리고 가렵습니다.',
    '头皮角质层变薄，屏障功能减弱；频繁烫染、过度去角质；使用含香精、酒精等刺激成分的产品；压力大、睡眠不足。',
    '頭皮角質層變薄，屏障功能減弱；頻繁燙染、過度去角質；使用含香精、酒精等刺激成分的產品；壓力大、睡眠不足。',
    'Thin, weakened barrier; harsh products; stress',
    '두피 각질층이 얇아져 장벽 기능이 약해진 상태로, 잦은 펌·염색이나 지나친 각질 제거, 향료·알코올 같은 자극 성분이 든 제품, 스트레스와 수면 부족이 원인입니다.',
    '选用不含香精和酒精的低敏温和洗护产品，用温水洗头；减少烫染和去角质；外出注意防晒；规律作息，减轻压力。',
    '選用不含香精和酒精的低敏溫和洗護產品，用溫水洗頭；減少燙染和去角質；外出注意防曬；規律作息，減輕壓力。',
    'Use fragrance-free mild products; avoid perms',
    '향료와 알코올이 없는 저자극 제품을 쓰고 미지근한 물로 감으세요. 펌·염색과 각질 제거를 줄이고 외출 시 자외선을 막으며, 규칙적으로 생활하고 스트레스를 줄이세요.',
    'PreSetting\\image\\Sensitive scalp.bmp'
),
-- Scalp inflammation
(
    '头皮炎症',
    '頭皮炎症',
    'Scalp inflammation',
    '두피 염증',
    '头皮大面积发红，可见明显的红斑和丘疹，局部有灼热、刺痛和瘙痒感。',
    '頭皮大面積發紅，可見明顯的紅斑和丘疹，局部有灼熱、刺痛和搔癢感。',
    'Large areas of the scalp are red, with clear red patches and bumps; it feels hot, stings and itches.',
    '두피가 넓게 붉어져 뚜렷한 붉은 반점과 구진이 보이고, 부분적으로 화끈거리고 따끔거리며 가렵습니다.',
    '对染发剂、洗护产品等接触过敏；敏感头皮受到刺激后未及时护理；细菌或真菌感染；饮食辛辣、饮酒、熬夜。',
    '對染髮劑、洗護產品等接觸過敏；敏感頭皮受到刺激後未及時護理；細菌或真菌感染；飲食辛辣、飲酒、熬夜。',
    'Contact allergy, infection, spicy food, alcohol',
    '염색약이나 샴푸 등에 대한 접촉성 알레르기, 민감한 두피가 자극을 받았는데 제때 관리하지 못한 경우, 세균·진균 감염, 맵고 자극적인 음식, 음주, 밤샘이 원인입니다.',
    '立即停用可疑的洗护产品和染发剂，用清水或温和的舒缓型洗发水清洁；不要抓挠；饮食清淡，戒酒；症状持续或加重时请到皮肤科就诊。',
    '立即停用可疑的洗護產品和染髮劑，用清水或溫和的舒緩型洗髮精清潔；不要抓撓；飲食清淡，戒酒；症狀持續或加重時請到皮膚科就診。',
    'Stop suspect products; see a dermatologist',
    '의심되는 제품과 염색약은 바로 중단하고, 물이나 순한 진정 샴푸로 씻으세요. 긁지 말고 담백하게 먹으며 술을 삼가세요. 증상이 계속되거나 심해지면 피부과 진료를 받으세요.',
    'PreSetting\\image\\Scalp inflammation.bmp'
),
-- Greasy scalp
(
    '头皮油腻',
    '頭皮油膩',
    'Greasy scalp',
    '기름진 두피',
    '头皮表面油脂较多、发亮，伴有淡黄色的油性皮屑，局部轻微发红、发痒。',
    '頭皮表面油脂較多、發亮，伴有淡黃色的油性皮屑，局部輕微發紅、發癢。',
    'The scalp is oily and shiny, with yellowish greasy flakes and slight redness and itching in places.',
    '두피 표면에 유분이 많아 번들거리고 누르스름한 기름진 비듬이 있으며, 부분적으로 약간 붉고 가렵습니다.',
    '皮脂分泌旺盛，油脂氧化后刺激头皮；马拉色菌繁殖；清洁不及时；饮食油腻、作息不规律、精神紧张。',
    '皮脂分泌旺盛，油脂氧化後刺激頭皮；馬拉色菌繁殖；清潔不及時；飲食油膩、作息不規律、精神緊張。',
    'Oxidised sebum and yeast irritate the scalp',
    '피지 분비가 왕성해 산화된 피지가 두피를 자극하고 말라세지아 효모균이 번식한 상태로, 제때 씻지 않거나 기름진 음식, 불규칙한 생활, 스트레스가 원인입니다.',
    '选用温和控油、舒缓止痒的洗发产品，及时清洁头皮；少吃油腻辛辣的食物；保证睡眠，放松心情；避免使用厚重的造型产品。',
    '選用溫和控油、舒緩止癢的洗髮產品，及時清潔頭皮；少吃油膩辛辣的食物；保證睡眠，放鬆心情；避免使用厚重的造型產品。',
    'Mild oil-control shampoo; wash promptly',
    '피지 조절과 진정 효과가 있는 순한 샴푸로 제때 두피를 씻으세요. 기름지고 매운 음식을 줄이고 충분히 자며 마음을 편히 하고, 무거운 스타일링 제품은 피하세요.',
    'PreSetting\\image\\Greasy scalp.bmp'
);
