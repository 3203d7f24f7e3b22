(setq choi_mod_tnum 0) ;Orientation du numéro de la pastille - Normale
(setq rec_min_trans 30) ;Recouvrement minimum entre plaques transversalement
(setq rec_min_long 50) ;Recouvrement minimum entre plaques longitudinalement
(setq fact_ins_tpast 1) ;Facteur d'insertion du bloc de la pastille
(setq ch_artec 5) ;Utilise le type Artec 500
(setq ch_artec 8) ;Utilise le type Artec 500
(setq layere "Inf") ;Nappe de treillis choisie pour le pose des plaques
(setq cotat_tr 1) ;Cotation entre plaque - Active
